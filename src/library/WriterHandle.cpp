// The korvo_writer_* functions of korvo.h: a handle around one
// ArchiveWriter, its reporter and the state of its calls. Every argument is
// checked before anything is done, and every call runs guarded, so that a
// failure is a status and the handle's error text, never an exception.
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "korvo.h"
#include "library/ArchiveWriter.hpp"
#include "library/HandleGuard.hpp"
#include "library/LibraryReporter.hpp"
#include "library/MessageText.hpp"
#include "model/ModelMemory.hpp"
#include "textfilter/BuiltInDictionary.hpp"
#include "textfilter/TextRun.hpp"

struct korvo_writer {
    korvo_writer(std::string path, int level) : writer(std::move(path), level) {}

    enum class State { Adding, Finished, Failed };

    korvo::LibraryReporter report;
    korvo::ArchiveWriter writer;
    std::string dictionaryDirectory;  // empty: the built-in dictionaries alone
    State state = State::Adding;
    bool inMemory = false;
    bool running = false;  // a call is under way (its callbacks may not call back)
};

namespace {

using korvo::guarded;
using korvo::guardedCreation;

constexpr int kLowestLevel = 0;
constexpr int kHighestLevel = 9;

// A call refused for its arguments: nothing changes but the error text.
korvo_status refused(korvo_writer* w, const char* why) {
    w->report.beginCall();
    return w->report.fail(KORVO_ERROR_ARGUMENT, why);
}

korvo_status create(korvo_writer** w, std::string path, int level, bool inMemory) {
    if (!w) return KORVO_ERROR_ARGUMENT;
    *w = nullptr;
    if (level < kLowestLevel || level > kHighestLevel) return KORVO_ERROR_ARGUMENT;
    return guardedCreation([&] {
        auto made = std::make_unique<korvo_writer>(std::move(path), level);
        made->inMemory = inMemory;
        *w = made.release();
        return KORVO_OK;
    });
}

// The status of a refusal, recorded in the handle (and told as a notice).
korvo_status refusal(korvo_writer* w, const korvo::Refusal& refusal) {
    if (!refusal) return KORVO_OK;
    return w->report.failWithNotice(refusal.status, refusal.message);
}

// Writes the whole archive: header, body, record, commit. Failures are in
// the reporter when this returns (or throws).
void writeArchive(korvo_writer* w, const std::string& path) {
    korvo::LibraryReporter& report = w->report;
    korvo::TextRun text(w->dictionaryDirectory, nullptr, korvo::builtInDictionaries());
    // A file of the directory under a built-in dictionary's name is never
    // read, as beside the program: the caller is told.
    for (const std::string& shadowed : text.dictionarySet().shadowedFiles())
        report.notice(korvo::message::dictionaryShadowed(shadowed));
    korvo::ModelMemory memory;
    const korvo::ArchiveWriter::Run run{text, report, report, &report, &memory};
    w->writer.writeHeader(run);
    if (report.failed()) return;
    korvo::BodyProgress* progress = report.bodyProgress();
    const korvo::BodySummary body = w->writer.writeBody(run, progress);
    if (report.failed()) return;
    if (progress) progress->reached(body.total, body.total);
    if (w->writer.commit(report) == korvo::ArchiveWriter::Placed::Exists)
        report.failWithNotice(KORVO_ERROR_EXISTS, korvo::message::createdMeanwhile(path));
}

}  // namespace

extern "C" {

korvo_status korvo_writer_open(korvo_writer** w, const char* archive_path, int level) {
    if (w) *w = nullptr;
    if (!archive_path || !*archive_path) return KORVO_ERROR_ARGUMENT;
    // Never over anything, a dangling symbolic link included (finish checks
    // again, as the archive takes its name).
    struct stat info;
    if (w && level >= kLowestLevel && level <= kHighestLevel && ::lstat(archive_path, &info) == 0)
        return KORVO_ERROR_EXISTS;
    return guardedCreation([&] { return create(w, archive_path, level, false); });
}

korvo_status korvo_writer_open_memory(korvo_writer** w, int level) { return create(w, {}, level, true); }

korvo_status korvo_writer_add_file(korvo_writer* w, const char* path, const char* stored_name) {
    if (!w) return KORVO_ERROR_ARGUMENT;
    if (w->running) return korvo::busy();
    const korvo::CallInProgress call(w->running);
    if (!path) return refused(w, "no path given");
    if (w->state != korvo_writer::State::Adding) return refused(w, "entries are added before finish only");
    return guarded(w->report, w->writer.level(), [&] {
        const std::optional<std::string> stored = stored_name ? std::optional<std::string>(stored_name) : std::nullopt;
        return refusal(w, w->writer.addFile(path, stored ? &*stored : nullptr, w->report));
    });
}

korvo_status korvo_writer_add_memory(korvo_writer* w, const char* stored_name, const void* data, size_t size) {
    if (!w) return KORVO_ERROR_ARGUMENT;
    if (w->running) return korvo::busy();
    const korvo::CallInProgress call(w->running);
    if (!stored_name) return refused(w, "no stored name given");
    if (!data && size > 0) return refused(w, "no bytes given");
    if (w->state != korvo_writer::State::Adding) return refused(w, "entries are added before finish only");
    return guarded(w->report, w->writer.level(),
                   [&] { return refusal(w, w->writer.addMemory(stored_name, data, size)); });
}

korvo_status korvo_writer_set_attributes(korvo_writer* w, unsigned mode, int64_t mtime_sec, long mtime_nsec) {
    if (!w) return KORVO_ERROR_ARGUMENT;
    if (w->running) return korvo::busy();
    const korvo::CallInProgress call(w->running);
    if (w->state != korvo_writer::State::Adding) return refused(w, "attributes are set before finish only");
    return guarded(w->report, w->writer.level(),
                   [&] { return refusal(w, w->writer.setAttributes(mode, mtime_sec, mtime_nsec)); });
}

korvo_status korvo_writer_finish(korvo_writer* w) {
    if (!w) return KORVO_ERROR_ARGUMENT;
    if (w->running) return korvo::busy();
    const korvo::CallInProgress call(w->running);
    if (w->state != korvo_writer::State::Adding) return refused(w, "a writer is finished once");
    const std::string path = w->inMemory ? std::string() : w->writer.archiveName();
    const korvo_status status = guarded(w->report, w->writer.level(), [&] {
        writeArchive(w, path);
        return KORVO_OK;
    });
    if (status == KORVO_OK) {
        w->state = korvo_writer::State::Finished;
    } else {
        w->state = korvo_writer::State::Failed;
        w->writer.discard();
    }
    return status;
}

korvo_status korvo_writer_memory(const korvo_writer* w, const void** data, size_t* size) {
    if (!w || !data || !size) return KORVO_ERROR_ARGUMENT;
    if (!w->inMemory || w->state != korvo_writer::State::Finished) return KORVO_ERROR_ARGUMENT;
    const std::span<const std::uint8_t> bytes = w->writer.bytes();
    *data = bytes.data();
    *size = bytes.size();
    return KORVO_OK;
}

const char* korvo_writer_error(const korvo_writer* w) { return w ? w->report.error().c_str() : ""; }

korvo_status korvo_writer_set_progress(korvo_writer* w, korvo_progress_fn progress, void* context) {
    if (!w) return KORVO_ERROR_ARGUMENT;
    if (w->running) return korvo::busy();
    w->report.setProgress(progress, context);
    return KORVO_OK;
}

korvo_status korvo_writer_set_notice(korvo_writer* w, korvo_notice_fn notice, void* context) {
    if (!w) return KORVO_ERROR_ARGUMENT;
    if (w->running) return korvo::busy();
    w->report.setNotice(notice, context);
    return KORVO_OK;
}

korvo_status korvo_writer_set_dictionary_directory(korvo_writer* w, const char* directory) {
    if (!w) return KORVO_ERROR_ARGUMENT;
    if (w->running) return korvo::busy();
    const korvo::CallInProgress call(w->running);
    if (w->state != korvo_writer::State::Adding) return refused(w, "dictionaries are chosen before finish only");
    return guarded(w->report, w->writer.level(), [&] {
        w->dictionaryDirectory = directory ? directory : "";
        return KORVO_OK;
    });
}

void korvo_writer_free(korvo_writer* w) { delete w; }

}  // extern "C"
