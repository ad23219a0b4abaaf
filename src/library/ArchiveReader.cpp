#include "library/ArchiveReader.hpp"

#include <cerrno>
#include <utility>

#include "archive/BodySummary.hpp"
#include "archive/ExistingArchiveBody.hpp"
#include "archive/MemberSelection.hpp"
#include "library/HandleGuard.hpp"
#include "library/MessageText.hpp"
#include "platform/DirectoryHandle.hpp"
#include "platform/InputFile.hpp"
#include "textfilter/BuiltInDictionary.hpp"

namespace korvo {

namespace {

korvo_status statusOf(BodyReader::Status status) {
    switch (status) {
    case BodyReader::Status::Ok:
        return KORVO_OK;
    case BodyReader::Status::End:
        return KORVO_END;
    case BodyReader::Status::NotArchive:
        return KORVO_ERROR_NOT_ARCHIVE;
    case BodyReader::Status::Damaged:
        return KORVO_ERROR_DAMAGED;
    case BodyReader::Status::Truncated:
        return KORVO_ERROR_TRUNCATED;
    case BodyReader::Status::DictionaryMissing:
        break;
    }
    return KORVO_ERROR_IO;
}

korvo_status statusOf(BodyFault fault) {
    switch (fault) {
    case BodyFault::None:
        return KORVO_OK;
    case BodyFault::Exists:
        return KORVO_ERROR_EXISTS;
    case BodyFault::Name:
        return KORVO_ERROR_NAME;
    case BodyFault::Damaged:
        return KORVO_ERROR_DAMAGED;
    case BodyFault::Truncated:
        return KORVO_ERROR_TRUNCATED;
    case BodyFault::System:
    case BodyFault::Dictionary:
        break;
    }
    return KORVO_ERROR_IO;
}

bool isFailure(korvo_status status) { return status != KORVO_OK && status != KORVO_END; }

}  // namespace

ArchiveReader::ArchiveReader() = default;

ArchiveReader::~ArchiveReader() = default;

template <class Work>
korvo_status ArchiveReader::call(Work&& work) {
    korvo_status precise = KORVO_OK;
    const int level = state_ == State::Closed ? -1 : body_->level();
    const korvo_status status = guarded(report_, level, [&] {
        precise = work();
        return precise;
    });
    return isFailure(status) && isFailure(precise) ? precise : status;
}

korvo_status ArchiveReader::open(const std::string& path) {
    if (body_) return misuse();
    return call([&] {
        File archive;
        std::int64_t size = 0;
        const InputStatus opened = openInputFile(path, archive, size);
        if (opened == InputStatus::NotRegular)
            return report_.failWithNotice(KORVO_ERROR_IO, message::refused(path, "not a regular file"));
        if (opened != InputStatus::Ok) {
            report_.systemError(path, errno);
            return KORVO_ERROR_IO;
        }
        return openFile(std::move(archive), path);
    });
}

korvo_status ArchiveReader::openMemory(const void* data, std::size_t size) {
    if (body_) return misuse();
    return call([&] {
        // An empty archive is opened on a byte of its own (never read).
        static const unsigned char none = 0;
        File archive = File::fromMemory(size ? data : &none, size);
        if (!archive) {
            report_.systemError(kMemoryName, errno);
            return KORVO_ERROR_IO;
        }
        return openFile(std::move(archive), kMemoryName);
    });
}

korvo_status ArchiveReader::openFile(File archive, const std::string& name) {
    body_ = std::make_unique<BodyReader>(std::move(archive), name, report_);
    const BodyReader::Status status = body_->open();
    if (status == BodyReader::Status::Ok) state_ = State::Opened;
    return statusOf(status);
}

const EntryLine* ArchiveReader::entry(std::size_t index) const {
    if (!isOpen() || index >= body_->entries().size()) return nullptr;
    return &body_->entries()[index];
}

korvo_status ArchiveReader::entryInfo(std::size_t index, korvo_entry_info& info) const {
    const EntryLine* line = entry(index);
    if (!line) return misuse();
    info = korvo_entry_info{};
    info.name = line->name.c_str();
    info.size = line->size;
    const FoundRecord* found = body_->record();
    if (!found) return KORVO_OK;
    const EntryCheck& check = found->record.entries[index];
    info.checked = 1;
    info.has_attributes = check.metadata.permissions || check.metadata.modified ? 1 : 0;
    if (check.metadata.permissions) info.mode = *check.metadata.permissions;
    if (check.metadata.modified) {
        info.mtime_sec = check.metadata.modified->seconds;
        info.mtime_nsec = static_cast<long>(check.metadata.modified->nanoseconds);
    }
    return KORVO_OK;
}

const CodingRun& ArchiveReader::codingRun() {
    if (!run_) {
        text_.emplace(dictionaryDirectory_, nullptr, builtInDictionaries());
        run_.emplace(CodingRun{*text_, report_, &report_, &memory_});
    }
    return *run_;
}

korvo_status ArchiveReader::setDictionaryDirectory(const std::string& directory) {
    if (text_) return misuse();
    dictionaryDirectory_ = directory;
    return KORVO_OK;
}

korvo_status ArchiveReader::next(const EntryLine*& entry) {
    entry = nullptr;
    if (state_ == State::Ended) return KORVO_END;
    if (state_ != State::Opened && state_ != State::Reading) return misuse();
    const korvo_status status = call([&] {
        if (state_ == State::Opened) {
            body_->prepare(codingRun(), report_.bodyProgress());
            state_ = State::Reading;
        }
        return statusOf(body_->next(entry));
    });
    if (status == KORVO_END) state_ = State::Ended;
    else if (status != KORVO_OK) state_ = State::Failed;
    return status;
}

korvo_status ArchiveReader::read(void* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (state_ != State::Reading || capacity == 0) return misuse();
    const korvo_status status =
        call([&] { return statusOf(body_->read(static_cast<std::uint8_t*>(buffer), capacity, got)); });
    if (status != KORVO_OK) {
        got = 0;
        state_ = State::Failed;
    }
    return status;
}

korvo_status ArchiveReader::extractAll(const std::string& directory) {
    if (state_ != State::Opened) return misuse();
    return call([&] {
        state_ = State::Extracted;
        const std::string below = directory.empty() ? "." : directory;
        const DirectoryHandle target = DirectoryHandle::open(below);
        if (!target.isOpen()) {
            report_.systemError(below, errno);
            return KORVO_ERROR_IO;
        }
        const BodySummary summary =
            extractBody(body_->bodyAtStart(), body_->archiveName(), body_->entries(), BodyMode::Extract,
                        MemberSelection(), target, body_->level(), codingRun(), report_, pending_,
                        report_.bodyProgress(), body_->record());
        return statusOf(summary.firstFault);
    });
}

}  // namespace korvo
