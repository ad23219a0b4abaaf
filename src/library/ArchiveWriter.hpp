// ArchiveWriter: makes one new archive, at a path or in memory: the inputs
// are collected, then the header is written (the inputs classified and
// ordered), the body coded, the integrity record appended, and the archive
// committed: given its name, never over anything there, or read into
// memory. Until it is committed the archive lives in a temporary file (beside
// its name, or anonymous for memory) that the writer removes when it is
// destroyed, so that a failed or abandoned archive leaves nothing behind.
//
// The program writes every new archive with it (its names walked as it
// walks them), and the library's writer handle wraps it (files and bytes in
// memory added one by one). Failures are reported to the run's reporter as
// they happen; a failure that ends the archive then throws RunFailed, as in
// the archive layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "archive/BodySummary.hpp"
#include "archive/HeaderWriter.hpp"
#include "korvo.h"
#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;
class BodyProgress;
class FilterReporter;
class ImageReporter;
struct ModelMemory;
class TextRun;

// Why an input was not added (KORVO_OK: it was), in the program's words.
struct Refusal {
    korvo_status status = KORVO_OK;
    std::string message;
    explicit operator bool() const { return status != KORVO_OK; }
};

class ArchiveWriter {
public:
    // What the header and the body work with, the caller's: the run's text
    // state, its reporters and the memory its model tables are booked in.
    struct Run {
        TextRun& text;
        ArchiveReporter& report;
        FilterReporter& filters;
        ImageReporter* images;
        ModelMemory* memory;
    };

    // A writer of the archive at `archivePath` (empty: in memory) at `level`
    // 0..9. Nothing is created yet.
    ArchiveWriter(std::string archivePath, int level);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // The name failures of the archive itself are reported under.
    const std::string& archiveName() const { return name_; }
    int level() const { return level_; }

    // ---- the inputs, in the order given (the header orders them)
    // Names walked and stored as the program does (see writeNewHeader).
    void addNames(std::vector<std::string> names, InputChoice choice);
    // The regular file at `path`, stored under `storedName` as it is, or,
    // when null, under the name the program stores `path` under (the first
    // name shortened so is told to `report`). Checked now: KORVO_ERROR_IO
    // for a file that cannot be opened or is not a regular file,
    // KORVO_ERROR_NAME for a name that cannot be stored or is stored
    // already (also as another spelling of the file it extracts to, such
    // as "a//b" or "./a/b" for "a/b"); KORVO_ERROR_ARGUMENT when the inputs' sizes would reach 2 GB
    // in sum. Its mode and time are read when it is coded.
    Refusal addFile(const std::string& path, const std::string* storedName, ArchiveReporter& report);
    // `size` bytes at `data` (which stay valid until the body is written),
    // stored under `storedName`, without mode or time; refused as addFile
    // refuses.
    Refusal addMemory(const std::string& storedName, const void* data, std::size_t size);
    // The mode and modification time recorded for the input added last
    // (with addFile or addMemory): KORVO_ERROR_ARGUMENT when there is none,
    // the mode is above 07777 or the nanoseconds outside 0..999999999. The
    // record keeps the permission bits (07777 & 0777), as of a file.
    Refusal setAttributes(unsigned mode, std::int64_t seconds, long nanoseconds);
    std::size_t inputCount() const { return inputs_.given.size(); }

    // Called with the temporary file's path as soon as it is created (the
    // program registers it for its signal handlers); never for memory.
    void onTemporary(std::function<void(const std::string&)> created) { onTemporary_ = std::move(created); }

    // ---- writing, once each, in this order
    // Creates the archive's file and writes the header: every input is
    // checked again (one left out is reported, see NewHeader), classified
    // and ordered.
    const NewHeader& writeHeader(const Run& run);
    // Codes the body after the header and appends the record (`progress`
    // may be null).
    BodySummary writeBody(const Run& run, BodyProgress* progress);
    // The bytes written so far.
    std::int64_t size();
    enum class Placed { Ok, Exists };
    // Closes the archive and gives it its name unless something took the
    // name meanwhile (Exists: nothing replaced, the temporary removed, the
    // caller tells it); for memory, reads its bytes. A failure to close or
    // rename is reported and the run fails.
    Placed commit(ArchiveReporter& report);
    // After commit, for memory: the archive's bytes.
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // Gives the archive up: its file is closed and, unless committed,
    // removed (as when the writer is destroyed).
    void discard();

private:
    // True when an input of `size` bytes keeps the sum of the sizes of the
    // inputs added one by one below 2 GB, which the header holds.
    bool fitsBesides(std::int64_t size) const;

    std::string path_;
    std::string name_;
    int level_;
    NewInputs inputs_;
    std::set<std::string> storedNames_;  // the files they extract to (see addFile)
    std::int64_t addedBytes_ = 0;
    bool shortenedTold_ = false;
    std::function<void(const std::string&)> onTemporary_;
    std::string temporaryPath_;
    File file_;
    NewHeader header_;
    bool committed_ = false;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace korvo
