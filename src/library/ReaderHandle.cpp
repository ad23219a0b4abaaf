// The korvo_reader_* functions of korvo.h. A reader handle owns what a run
// of the program owns when it reads an archive: the reporter (the handle's
// notices, progress and error text), the model tables' memory, the text
// state (made when the body is first decoded, with the dictionary directory
// chosen by then) and the registry of an extraction's temporary files
// (whatever is left in it goes with the handle). Every call checks its
// arguments and its order, then runs guarded: nothing is thrown across.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "archive/BodySummary.hpp"
#include "archive/MemberSelection.hpp"
#include "korvo.h"
#include "library/ArchiveReader.hpp"
#include "library/HandleGuard.hpp"
#include "library/LibraryReporter.hpp"
#include "library/ReaderPendingFiles.hpp"
#include "model/ModelMemory.hpp"
#include "platform/DirectoryHandle.hpp"
#include "textfilter/BuiltInDictionary.hpp"
#include "textfilter/TextRun.hpp"

struct korvo_reader {
    enum class State {
        Opened,     // nothing decoded yet
        Reading,    // next has begun the body: an entry is current
        Ended,      // next gave KORVO_END
        Extracted,  // extract_all ran
        Failed,     // a read or next failed: only freeing is left
    };

    korvo::LibraryReporter report;
    korvo::ReaderPendingFiles pending;
    korvo::ModelMemory memory;
    std::string dictionaryDirectory;  // empty: the built-in dictionaries alone
    std::optional<korvo::TextRun> text;
    std::optional<korvo::CodingRun> run;
    std::optional<korvo::ArchiveReader> reader;
    State state = State::Opened;
    bool running = false;  // a call is under way (its callbacks may not call back)

    // The run's text state and coding parts, made when first needed.
    const korvo::CodingRun& codingRun() {
        if (!run) {
            text.emplace(dictionaryDirectory, nullptr, korvo::builtInDictionaries());
            run.emplace(korvo::CodingRun{*text, report, &report, &memory});
        }
        return *run;
    }

    // Runs `work` as one call (see guarded); a failure status `work` returns
    // is more precise than the kind its report was given (an entry that
    // failed is DAMAGED there, a file already there EXISTS here).
    template <class Work>
    korvo_status call(Work&& work) {
        korvo_status precise = KORVO_OK;
        const korvo_status status = korvo::guarded(report, reader ? reader->level() : -1, [&] {
            precise = work();
            return precise;
        });
        const auto failure = [](korvo_status s) { return s != KORVO_OK && s != KORVO_END; };
        return failure(status) && failure(precise) ? precise : status;
    }

    // A call refused for its arguments or its order: nothing changes but
    // the error text.
    korvo_status refuse(const char* why) {
        report.beginCall();
        return report.fail(KORVO_ERROR_ARGUMENT, why);
    }

    // Why a next or read cannot be made now; null when it can.
    const char* outOfOrder() const {
        switch (state) {
        case State::Failed:
            return "the reader failed: it can only be freed";
        case State::Extracted:
            return "the archive has been extracted: the reader can only be freed";
        case State::Ended:
            return "no entry left";
        case State::Opened:
        case State::Reading:
            break;
        }
        return nullptr;
    }
};

namespace {

// Creates a handle, opens the archive `open` gives (a status, and the File
// and its name) and hands the handle to `*r` when its header and record
// read cleanly (else `*r` stays null and the handle is gone).
//
// The handle's message of a failed open is copied into `message` (at most
// `capacity` bytes with the NUL; null: not wanted).
template <class Open>
korvo_status openReader(korvo_reader** r, Open&& open, char* message, std::size_t capacity) {
    return korvo::guardedCreation([&] {
        auto handle = std::make_unique<korvo_reader>();
        const korvo_status status = handle->call([&] {
            korvo::File archive;
            std::string name;
            const korvo_status opened = open(handle->report, archive, name);
            if (opened != KORVO_OK) return opened;
            handle->reader.emplace(std::move(archive), std::move(name), handle->report);
            return korvo::statusOf(handle->reader->open());
        });
        if (status == KORVO_OK) {
            *r = handle.release();
        } else if (message && capacity > 0) {
            const std::string& text = handle->report.error();
            const std::size_t length = std::min(text.size(), capacity - 1);
            std::memcpy(message, text.data(), length);
            message[length] = '\0';
        }
        return status;
    });
}

}  // namespace

extern "C" {

korvo_status korvo_reader_open(korvo_reader** r, const char* archive_path) {
    return korvo_reader_open_explained(r, archive_path, nullptr, 0);
}

korvo_status korvo_reader_open_memory(korvo_reader** r, const void* data, size_t size) {
    return korvo_reader_open_memory_explained(r, data, size, nullptr, 0);
}

korvo_status korvo_reader_open_explained(korvo_reader** r, const char* archive_path, char* message,
                                         size_t capacity) {
    if (message && capacity > 0) message[0] = '\0';
    if (!r) return KORVO_ERROR_ARGUMENT;
    *r = nullptr;
    if (!archive_path) return KORVO_ERROR_ARGUMENT;
    return openReader(
        r,
        [&](korvo::LibraryReporter& report, korvo::File& archive, std::string& name) {
            name = archive_path;
            return korvo::openArchiveFile(name, report, archive);
        },
        message, capacity);
}

korvo_status korvo_reader_open_memory_explained(korvo_reader** r, const void* data, size_t size, char* message,
                                                size_t capacity) {
    if (message && capacity > 0) message[0] = '\0';
    if (!r) return KORVO_ERROR_ARGUMENT;
    *r = nullptr;
    if (!data && size > 0) return KORVO_ERROR_ARGUMENT;
    // No object is larger: such a size cannot be the caller's bytes, and
    // the archive's end would be sought far past them.
    if (size > static_cast<size_t>(PTRDIFF_MAX)) return KORVO_ERROR_ARGUMENT;
    return openReader(
        r,
        [&](korvo::LibraryReporter& report, korvo::File& archive, std::string& name) {
            name = korvo::ArchiveReader::kMemoryName;
            // An empty archive is opened on a byte of its own (never read).
            static const unsigned char none = 0;
            archive = korvo::File::fromMemory(size ? data : &none, size);
            if (archive) return KORVO_OK;
            report.systemError(name, errno);
            return KORVO_ERROR_IO;
        },
        message, capacity);
}

int korvo_reader_has_hashes(const korvo_reader* r) { return r && r->reader->record() ? 1 : 0; }

size_t korvo_reader_count(const korvo_reader* r) { return r ? r->reader->entries().size() : 0; }

korvo_status korvo_reader_entry(const korvo_reader* r, size_t i, const char** name, int64_t* size) {
    if (!r || i >= r->reader->entries().size()) return KORVO_ERROR_ARGUMENT;
    const korvo::EntryLine& entry = r->reader->entries()[i];
    if (name) *name = entry.name.c_str();
    if (size) *size = entry.size;
    return KORVO_OK;
}

korvo_status korvo_reader_entry_info(const korvo_reader* r, size_t i, korvo_entry_info* info) {
    if (!r || !info || i >= r->reader->entries().size()) return KORVO_ERROR_ARGUMENT;
    *info = r->reader->entryInfo(i);
    return KORVO_OK;
}

korvo_status korvo_reader_next(korvo_reader* r, const char** name, int64_t* size) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    if (r->running) return korvo::busy();
    const korvo::CallInProgress call(r->running);
    const korvo::EntryLine* entry = nullptr;
    korvo_status status = KORVO_END;
    if (r->state != korvo_reader::State::Ended) {
        if (const char* why = r->outOfOrder()) return r->refuse(why);
        status = r->call([&] {
            if (r->state == korvo_reader::State::Opened) {
                r->reader->prepare(r->codingRun(), r->report.bodyProgress());
                r->state = korvo_reader::State::Reading;
            }
            return korvo::statusOf(r->reader->next(entry));
        });
        if (status == KORVO_END) {
            r->state = korvo_reader::State::Ended;
            r->report.reachedEnd();
        }
        else if (status != KORVO_OK) r->state = korvo_reader::State::Failed;
    }
    if (status == KORVO_OK || status == KORVO_END) {
        if (name) *name = entry ? entry->name.c_str() : nullptr;
        if (size) *size = entry ? entry->size : 0;
    }
    return status;
}

korvo_status korvo_reader_read(korvo_reader* r, void* buffer, size_t capacity, size_t* got) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    if (r->running) return korvo::busy();
    const korvo::CallInProgress call(r->running);
    if (!buffer) return r->refuse("no buffer given");
    if (!got) return r->refuse("no count given");
    *got = 0;
    if (r->state == korvo_reader::State::Opened) return r->refuse("no entry begun: korvo_reader_next comes first");
    if (const char* why = r->outOfOrder()) return r->refuse(why);
    if (capacity == 0) return r->refuse("no room to read into");
    const korvo_status status =
        r->call([&] { return korvo::statusOf(r->reader->read(static_cast<std::uint8_t*>(buffer), capacity, *got)); });
    if (status != KORVO_OK) {
        *got = 0;
        r->state = korvo_reader::State::Failed;
    }
    return status;
}

korvo_status korvo_reader_extract_all(korvo_reader* r, const char* directory) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    if (r->running) return korvo::busy();
    const korvo::CallInProgress call(r->running);
    if (r->state != korvo_reader::State::Opened) return r->refuse("extraction is for a fresh reader only");
    r->state = korvo_reader::State::Extracted;
    return r->call([&] {
        const std::string below = directory && *directory ? directory : ".";
        const korvo::DirectoryHandle target = korvo::DirectoryHandle::open(below);
        if (!target.isOpen()) {
            r->report.systemError(below, errno);
            return KORVO_ERROR_IO;
        }
        const korvo::BodySummary summary =
            r->reader->extractAll(korvo::BodyMode::Extract, korvo::MemberSelection(), target, r->codingRun(),
                                  r->pending, r->report.bodyProgress());
        if (summary.firstFault == korvo::BodyFault::None) r->report.reachedEnd();
        return korvo::statusOf(summary.firstFault);
    });
}

const char* korvo_reader_error(const korvo_reader* r) { return r ? r->report.error().c_str() : ""; }

korvo_status korvo_reader_set_progress(korvo_reader* r, korvo_progress_fn progress, void* context) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    if (r->running) return korvo::busy();
    r->report.setProgress(progress, context);
    return KORVO_OK;
}

korvo_status korvo_reader_set_notice(korvo_reader* r, korvo_notice_fn notice, void* context) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    if (r->running) return korvo::busy();
    r->report.setNotice(notice, context);
    return KORVO_OK;
}

korvo_status korvo_reader_set_dictionary_directory(korvo_reader* r, const char* directory) {
    if (!r) return KORVO_ERROR_ARGUMENT;
    if (r->running) return korvo::busy();
    const korvo::CallInProgress call(r->running);
    if (r->text || r->state != korvo_reader::State::Opened)
        return r->refuse("dictionaries are chosen before the body is decoded only");
    return r->call([&] {
        r->dictionaryDirectory = directory ? directory : "";
        return KORVO_OK;
    });
}

void korvo_reader_free(korvo_reader* r) { delete r; }

}  // extern "C"
