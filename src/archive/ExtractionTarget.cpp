/*
 * Carries one entry from a temporary file to its stored name. create() must succeed before
 * commit(), and commit() or discard() ends the cycle; a non-empty temporary name marks a file
 * still waiting. Failure paths save errno around the cleanup, which may change it.
 */
#include "archive/ExtractionTarget.hpp"

#include <cerrno>

namespace korvo {

PathStatus openExistingEntry(const DirectoryHandle& base, const std::string& name, File& file) {
    if (const PathStatus status = resolvable(name); status != PathStatus::Ok) return status;
    DirectoryHandle parent;
    std::string leaf;
    const PathStatus status = base.openParent(name, false, parent, leaf);
    if (status != PathStatus::Ok) return status;
    return parent.openFile(leaf, file);
}

PathStatus ExtractionTarget::create(const DirectoryHandle& base, const std::string& name) {
    // A target used again first drops what an earlier create() left.
    discard();
    if (const PathStatus status = resolvable(name); status != PathStatus::Ok) return status;
    PathStatus status = base.openParent(name, true, parent_, leaf_, &made_);
    if (status == PathStatus::Ok) status = parent_.createTemporaryBeside(leaf_, temporaryLeaf_, file_);
    if (status != PathStatus::Ok) {
        const int reason = errno;
        temporaryLeaf_.clear();
        made_.removeEmpty();
        errno = reason;
        return status;
    }
    registered_.track(pending_, parent_.descriptor(), temporaryLeaf_);
    return PathStatus::Ok;
}

PathStatus ExtractionTarget::commit(const FileMetadata& metadata) {
    if (temporaryLeaf_.empty()) {
        errno = EBADF;
        return PathStatus::Failed;
    }
    // Closed before the rename, so that a write error seen only when buffers are flushed still
    // keeps the file from its name.
    if (!applyMetadata(file_, metadata) || !file_.close()) {
        const int reason = errno ? errno : EIO;
        discard();
        errno = reason;
        return PathStatus::Failed;
    }
    const PathStatus status = parent_.renameNoReplace(temporaryLeaf_, leaf_);
    if (status != PathStatus::Ok) {
        const int reason = errno;
        discard();
        errno = reason;
        return status;
    }
    registered_.forget();
    // With this name empty and the directories kept, the destructor's discard() removes nothing.
    temporaryLeaf_.clear();
    made_.keep();
    return PathStatus::Ok;
}

void ExtractionTarget::discard() {
    if (file_.isOpen()) file_.close();
    if (!temporaryLeaf_.empty()) parent_.removeFile(temporaryLeaf_);
    registered_.forget();
    temporaryLeaf_.clear();
    // Last, since a directory still holding the temporary file is not empty.
    made_.removeEmpty();
}

}  // namespace korvo
