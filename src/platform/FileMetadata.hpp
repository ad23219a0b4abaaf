// FileMetadata: what an extracted file takes back from its archive besides
// its bytes, set on the open file before it takes its name: the permission
// bits (the nine rwx bits, less the process's umask; set-uid, set-gid and
// sticky are never given) and the modification time.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/File.hpp"

namespace korvo {

struct FileTime {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;  // below 10^9
    bool operator==(const FileTime&) const = default;
};

struct FileMetadata {
    std::optional<std::uint32_t> permissions;  // 0..0777
    std::optional<FileTime> modified;
};

// Writes out what `file` buffers, then gives it the metadata that is there.
// False on failure, errno holding the reason.
bool applyMetadata(File& file, const FileMetadata& metadata);

}  // namespace korvo
