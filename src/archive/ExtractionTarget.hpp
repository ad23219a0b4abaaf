// Where one entry of an archive is written or read back, below the directory
// extraction runs in. Every stored name is resolved one component at a time
// from that directory's descriptor, never through a symbolic link, so an
// archive (or another process swapping a directory for a link meanwhile)
// can neither write nor read outside it.
//
// An extracted file is written under a temporary name beside its stored name
// and takes that name only when the entry decoded completely: a failed,
// interrupted or corrupt entry never leaves a partial file under its name,
// and a later run extracts it again. The directories made on the way to a
// file that does not take its name are removed again while they are empty.
#pragma once

#include <string>

#include "platform/CreatedDirectories.hpp"
#include "platform/DirectoryHandle.hpp"
#include "platform/File.hpp"
#include "platform/FileMetadata.hpp"
#include "platform/PendingFiles.hpp"

namespace korvo {

// The existing regular file at `name` below `base`, opened for comparison.
// SymbolicLink when the name or one of its parents is a link; Missing when
// nothing is there (the entry is then extracted); Outside for a name that
// climbs or is absolute.
PathStatus openExistingEntry(const DirectoryHandle& base, const std::string& name, File& file);

class ExtractionTarget {
public:
    // Its temporary file is registered in `pending` while it exists.
    explicit ExtractionTarget(PendingFiles& pending) : pending_(pending) {}
    ~ExtractionTarget() { discard(); }
    ExtractionTarget(const ExtractionTarget&) = delete;
    ExtractionTarget& operator=(const ExtractionTarget&) = delete;

    // Creates the missing parents of `name` below `base` and a temporary file
    // beside it. On Failed, errno holds the reason. On any failure the
    // parents it made are removed again.
    PathStatus create(const DirectoryHandle& base, const std::string& name);
    File& file() { return file_; }

    // Gives the temporary file `metadata` (see applyMetadata), closes it and
    // gives it the stored name, unless something appeared there meanwhile
    // (Exists). On any failure the temporary file is removed; on Failed,
    // errno holds the reason.
    PathStatus commit(const FileMetadata& metadata = {});
    // Removes the temporary file, if any, then the parents create() made,
    // deepest first, as long as they are empty.
    void discard();

private:
    DirectoryHandle parent_;
    std::string leaf_;
    std::string temporaryLeaf_;
    File file_;
    PendingFiles& pending_;
    PendingFile registered_;
    CreatedDirectories made_;  // until the file takes its name
};

}  // namespace korvo
