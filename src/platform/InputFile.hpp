// InputFile: a file named as an input of a new archive, or as the archive to
// read, opened for reading only if it is a regular file. The open never waits: a FIFO, a terminal or a
// device is opened without blocking, seen for what it is and closed unread.
// A symbolic link the user named is followed (it is the user's choice).
#pragma once

#include <cstdint>
#include <string>

#include "platform/File.hpp"

namespace korvo {

enum class InputStatus {
    Ok,
    NotRegular,  // a directory, FIFO, socket or device
    Failed,      // could not be opened or examined; errno holds the reason
};

// Opens `path` for reading into `file` with its size at the open in `size`.
InputStatus openInputFile(const std::string& path, File& file, std::int64_t& size);

// The current size of an open file, -1 when it cannot be examined.
std::int64_t currentSize(File& file);

}  // namespace korvo
