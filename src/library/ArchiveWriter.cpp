/*
 * Builds a new archive in steps: inputs are gathered and checked, writeHeader() creates the file
 * and its header, writeBody() appends the coded entries and commit() delivers the result. With an
 * empty path_ the archive grows in a temporary file and ends up in bytes_. Otherwise it is written
 * under a temporary name and renamed at the end, and until then discard() removes it. Unsuitable
 * inputs come back as a Refusal, while failures of the archive file are reported and thrown as
 * RunFailed.
 */
#include "library/ArchiveWriter.hpp"

#include <cerrno>
#include <unistd.h>

#include "archive/ArchiveReporter.hpp"
#include "archive/EntryCoder.hpp"
#include "archive/NewArchiveBody.hpp"
#include "archive/StoredName.hpp"
#include "archive/TemporaryArchive.hpp"
#include "library/MessageText.hpp"
#include "platform/DirectoryHandle.hpp"
#include "platform/InputFile.hpp"
#include "platform/PlainPath.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

namespace {

// What failures of an archive made in memory are reported under.
constexpr const char kMemoryArchiveName[] = "(archive in memory)";

constexpr unsigned kLargestMode = 07777;

// False when `stored` cannot be the name of a file when extracted: its last
// component is empty (a name ending in '/') or ".". (An empty name is
// refused for its own reason.)
bool namesAFile(const std::string& stored) {
    if (stored.empty()) return true;
    // Without a '/', rfind() gives npos, and npos + 1 wraps to 0, so the whole name is the leaf.
    const std::string leaf = stored.substr(stored.rfind('/') + 1);
    return !leaf.empty() && leaf != ".";
}

constexpr long kNanosecondsPerSecond = 1000000000;

}  // namespace

// name_ is made from path_, so path_ must be the earlier member; archivePath has already been
// moved from by then.
ArchiveWriter::ArchiveWriter(std::string archivePath, int level)
    : path_(std::move(archivePath)), name_(path_.empty() ? kMemoryArchiveName : path_), level_(level) {}

ArchiveWriter::~ArchiveWriter() { discard(); }

void ArchiveWriter::discard() {
    file_.close();
    // After a commit the temporary name no longer belongs to this writer, so it must not be
    // unlinked. Clearing the path below makes a second call, such as the destructor's, do nothing.
    if (!committed_ && !temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
}

void ArchiveWriter::addNames(std::vector<std::string> names, InputChoice choice) {
    inputs_.names = std::move(names);
    inputs_.choice = std::move(choice);
}

// The input is opened just to learn its kind and size, then closed again. The checks come before
// the name set, byte total and input list change, so a refused input leaves those three as they
// were.
Refusal ArchiveWriter::addFile(const std::string& path, const std::string* storedName, ArchiveReporter& report) {
    File input;
    std::int64_t size = 0;
    switch (openInputFile(path, input, size)) {
    case InputStatus::Ok:
        break;
    case InputStatus::Failed:
        return {KORVO_ERROR_IO, message::systemError(path, errno)};
    default:
        return {KORVO_ERROR_IO, message::inputLeftOut(path, "not a regular file")};
    }
    input.close();
    std::string stored;
    if (storedName) {
        stored = *storedName;
        // A name given is stored as it is: one the program would shorten
        // (absolute, or climbing with "..") cannot be.
        if (storedNameFor(stored).shortened || !namesAFile(stored))
            return {KORVO_ERROR_NAME, message::inputLeftOut(path, kNameNotStorable)};
    } else {
        const StoredName shortened = storedNameFor(path);
        stored = shortened.name;
        // A derived name may be shortened, unlike a given one; the notice is told once per writer.
        if (shortened.shortened && !shortenedTold_) {
            report.storedNamesShortened();
            shortenedTold_ = true;
        }
    }
    if (const char* why = unstorableReason(stored, size)) return {KORVO_ERROR_NAME, message::inputLeftOut(path, why)};
    // The set holds names in their plainPath() form, so lookups and inserts must both convert the
    // name first.
    if (storedNames_.count(plainPath(stored)))
        return {KORVO_ERROR_NAME, message::inputLeftOut(path, kNameAlreadyStored)};
    if (!fitsBesides(size)) return {KORVO_ERROR_ARGUMENT, message::sizesTooLarge()};
    storedNames_.insert(plainPath(stored));
    addedBytes_ += size;
    inputs_.given.push_back({path, std::move(stored), std::nullopt, std::nullopt});
    return {};
}

Refusal ArchiveWriter::addMemory(const std::string& storedName, const void* data, std::size_t size) {
    const char* why = storedNameFor(storedName).shortened || !namesAFile(storedName) ? kNameNotStorable
                                                           : unstorableReason(storedName, static_cast<std::int64_t>(size));
    if (!why && storedNames_.count(plainPath(storedName))) why = kNameAlreadyStored;
    if (why) return {KORVO_ERROR_NAME, message::inputLeftOut(storedName, why)};
    if (size > static_cast<std::size_t>(INT32_MAX) || !fitsBesides(static_cast<std::int64_t>(size)))
        return {KORVO_ERROR_ARGUMENT, message::sizesTooLarge()};
    storedNames_.insert(plainPath(storedName));
    addedBytes_ += static_cast<std::int64_t>(size);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The span does not copy the bytes: the caller's memory must stay valid and unchanged until
    // the archive has been written.
    inputs_.given.push_back({storedName, storedName, std::span<const std::uint8_t>(bytes, size), std::nullopt});
    return {};
}

// Keeps the sum of the inputs added one by one within INT32_MAX: after 2147483000 bytes, 647 more
// fit and 648 do not. Names passed to addNames() are not counted here.
bool ArchiveWriter::fitsBesides(std::int64_t size) const { return size >= 0 && addedBytes_ + size <= INT32_MAX; }

Refusal ArchiveWriter::setAttributes(unsigned mode, std::int64_t seconds, long nanoseconds) {
    if (inputs_.given.empty()) return {KORVO_ERROR_ARGUMENT, "no entry added to set the attributes of"};
    if (mode > kLargestMode || nanoseconds < 0 || nanoseconds >= kNanosecondsPerSecond)
        return {KORVO_ERROR_ARGUMENT, "attributes out of range"};
    // Applies to the entry added last, so it must be called before the next one is added. Bits
    // above 0777 pass the range check but are dropped: 04755 is stored as 0755.
    inputs_.given.back().attributes =
        FileMetadata{mode & 0777u, FileTime{seconds, static_cast<std::uint32_t>(nanoseconds)}};
    return {};
}

const NewHeader& ArchiveWriter::writeHeader(const Run& run) {
    if (path_.empty()) {
        file_ = File::temporary();
        if (!file_) {
            run.report.systemError(name_, errno);
            throw RunFailed{};
        }
    } else {
        NewArchive created = createTemporaryArchive(path_, run.report);
        temporaryPath_ = created.temporaryPath;
        file_ = std::move(created.file);
        if (onTemporary_) onTemporary_(temporaryPath_);
    }
    // The level is written as one character, 5 as '5', which holds for 0 to 9.
    header_ = writeNewHeader(file_, name_, static_cast<char>('0' + level_), inputs_, run.text, run.report);
    return header_;
}

BodySummary ArchiveWriter::writeBody(const Run& run, BodyProgress* progress) {
    // The body goes behind the header, so writeHeader() must have run first; it sets both file_
    // and header_.
    file_.seekEnd();
    return codeBody(file_, header_.entries, level_, CodingRun{run.text, run.filters, run.images, run.memory},
                    run.report, progress);
}

std::int64_t ArchiveWriter::size() {
    file_.seekEnd();
    return file_.tell();
}

ArchiveWriter::Placed ArchiveWriter::commit(ArchiveReporter& report) {
    if (path_.empty()) {
        bytes_.resize(static_cast<std::size_t>(size()));
        file_.rewind();
        // size() left the position at the end, hence the rewind. A short read without a read error
        // has no errno of its own, so EIO stands in.
        if (file_.read(bytes_.data(), bytes_.size()) != bytes_.size() || file_.readFailed()) {
            report.systemError(name_, file_.readFailed() ? errno : EIO);
            throw RunFailed{};
        }
        file_.close();
        committed_ = true;
        return Placed::Ok;
    }
    // Closing before the rename lets a late write failure show up while the archive still has its
    // temporary name.
    if (!file_.close()) {
        report.systemError(name_, errno);
        throw RunFailed{};
    }
    switch (renameNoReplace(temporaryPath_, path_)) {
    case PathStatus::Ok:
        committed_ = true;
        return Placed::Ok;
    // A name already taken is an outcome for the caller, not an exception; the temporary file is
    // removed at once.
    case PathStatus::Exists:
        discard();
        return Placed::Exists;
    default:
        report.systemError(name_, errno);
        throw RunFailed{};
    }
}

}  // namespace korvo
