/*
 * Opens a dictionary from memory or from disk as the same File type; an unavailable source fails
 * as a missing file would.
 */
#include "textfilter/DictionarySource.hpp"

#include <cerrno>

namespace korvo {

File DictionarySource::open() const {
    if (builtIn) return File::fromMemory(builtIn->bytes.data(), builtIn->bytes.size());
    if (unavailable) {
        errno = ENOENT;
        return File();
    }
    return File::open(path, "rb");
}

FileIdentity DictionarySource::identity() const {
    return builtIn || unavailable ? FileIdentity{} : identityOf(path);
}

}  // namespace korvo
