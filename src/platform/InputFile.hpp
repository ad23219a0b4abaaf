// InputFile: a file named as an input of a new archive, or as the archive to
// read, opened for reading only if it is a regular file. The open never waits: a FIFO, a terminal or a
// device is opened without blocking, seen for what it is and closed unread.
// A symbolic link the user named is followed (it is the user's choice); a
// file that a directory walk found is opened only where the walk saw it,
// never through a link.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/File.hpp"

namespace korvo {

enum class InputStatus {
    Ok,
    NotRegular,  // a directory, FIFO, socket or device
    Changed,     // a walked file: the path now leads through a link, or to another file
    Failed,      // could not be opened or examined; errno holds the reason
};

// Opens `path` for reading into `file` with its size at the open in `size`.
InputStatus openInputFile(const std::string& path, File& file, std::int64_t& size);

// Where a directory walk found a regular file: the directory the user named
// (opened as named, links in that name followed), the path below it, and the
// device and inode of the file the walk saw there.
struct WalkedFile {
    std::string directory;
    std::string below;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Opens the file a walk found, resolving the path below the named directory
// one component at a time, never through a symbolic link: Changed when a
// component is a link or something other than a directory now, or when the
// file there is not the one the walk saw. A file or parent that is gone is
// Failed with ENOENT.
InputStatus openWalkedFile(const WalkedFile& walked, File& file, std::int64_t& size);

// openWalkedFile for a file a walk found (`walked` given), else
// openInputFile of `path`.
InputStatus openInputFile(const std::string& path, const std::optional<WalkedFile>& walked, File& file,
                          std::int64_t& size);

// The current size of an open file, -1 when it cannot be examined.
std::int64_t currentSize(File& file);

}  // namespace korvo
