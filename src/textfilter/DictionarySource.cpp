#include "textfilter/DictionarySource.hpp"

namespace korvo {

File DictionarySource::open() const {
    if (builtIn) return File::fromMemory(builtIn->bytes.data(), builtIn->bytes.size());
    return File::open(path, "rb");
}

FileIdentity DictionarySource::identity() const { return builtIn ? FileIdentity{} : identityOf(path); }

}  // namespace korvo
