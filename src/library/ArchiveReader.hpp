// ArchiveReader: the library's reader of one archive, at a path or in
// memory, beneath the korvo_reader_* functions. Opening reads and checks the
// header and the integrity record; then the entries are read in header
// order on demand (next, read: the archive layer's BodyReader), or all of
// them extracted below a directory by the program's own extraction. Every
// call is one call of the handle: its failure is a status and the message
// the program would print (the handle's error text), nothing is thrown out
// of it, and the calls check their order.
//
// The temporary files of an extraction are registered with the reader
// itself (no process-wide table): whatever is left of them when it is
// destroyed is removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "archive/BodyReader.hpp"
#include "archive/EntryLine.hpp"
#include "korvo.h"
#include "library/LibraryReporter.hpp"
#include "library/ReaderPendingFiles.hpp"
#include "model/ModelMemory.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

class ArchiveReader {
public:
    // The name memory archives go by in messages.
    static constexpr const char* kMemoryName = "<memory>";

    ArchiveReader();
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Opens the archive at `path` (IO: missing, unreadable or not a regular
    // file) or the `size` bytes at `data`, which outlive the reader, and
    // reads its header and record (NOT_ARCHIVE, DAMAGED, TRUNCATED). Once
    // per reader.
    korvo_status open(const std::string& path);
    korvo_status openMemory(const void* data, std::size_t size);

    bool isOpen() const { return body_ != nullptr && state_ != State::Closed; }
    bool hasHashes() const { return isOpen() && body_->record() != nullptr; }
    std::size_t count() const { return isOpen() ? body_->entries().size() : 0; }
    // Entry `index` of the header; null past the last or before open.
    const EntryLine* entry(std::size_t index) const;
    // Entry `index` with what the record holds of it (ARGUMENT past the
    // last); the name stays valid while the reader lives.
    korvo_status entryInfo(std::size_t index, korvo_entry_info& info) const;

    // The next entry (END after the last, once the end of the body is
    // checked); an entry left unread is decoded and checked first.
    korvo_status next(const EntryLine*& entry);
    // Up to `capacity` bytes of the current entry; `got` 0 at its end. The
    // read that ends the entry checks it (DAMAGED, TRUNCATED; IO for a
    // dictionary that could not be loaded), `got` then 0.
    korvo_status read(void* buffer, std::size_t capacity, std::size_t& got);
    // Extracts every entry below `directory` (empty: the current one) by the
    // program's rules, before any next(). The status of the first failure:
    // EXISTS for a file (or anything else) at an entry's name that does not
    // hold its bytes, NAME for a name that would lead outside, IO, DAMAGED,
    // TRUNCATED; the other entries are still extracted.
    korvo_status extractAll(const std::string& directory);

    // Dictionaries beside the built-in ones, from `directory` (empty: none);
    // before the body is decoded (ARGUMENT after).
    korvo_status setDictionaryDirectory(const std::string& directory);
    void setProgress(korvo_progress_fn progress, void* context) { report_.setProgress(progress, context); }
    void setNotice(korvo_notice_fn notice, void* context) { report_.setNotice(notice, context); }

    // The message of the last failure, "" when none.
    const std::string& error() const { return report_.error(); }

private:
    enum class State {
        Closed,     // not opened, or the open failed
        Opened,     // nothing decoded yet
        Reading,    // next() has begun the body
        Ended,      // next() gave END
        Extracted,  // extractAll() ran
        Failed,     // a read or next failed: only the accessors are left
    };

    // Runs `work` as one call of the handle (see guarded); a failure status
    // `work` returns is more precise than the kind its report was given.
    template <class Work>
    korvo_status call(Work&& work);
    korvo_status openFile(File archive, const std::string& name);
    // The run's text state, created when the body is first decoded.
    const CodingRun& codingRun();
    // An ARGUMENT failure, the handle's state and error text unchanged.
    static korvo_status misuse() { return KORVO_ERROR_ARGUMENT; }

    LibraryReporter report_;
    ReaderPendingFiles pending_;
    ModelMemory memory_;
    std::string dictionaryDirectory_;
    std::optional<TextRun> text_;
    std::optional<CodingRun> run_;
    std::unique_ptr<BodyReader> body_;
    State state_ = State::Closed;
};

}  // namespace korvo
