// Byte vectors in and out of temporary files, shared by the tests of the
// filters and of the text transform.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/File.hpp"

namespace korvo::testing {

using Bytes = std::vector<std::uint8_t>;

// An anonymous temporary file holding `bytes`, positioned at its start.
inline File fileWith(const Bytes& bytes) {
    File f = File::temporary();
    if (!bytes.empty()) f.write(bytes.data(), bytes.size());
    f.rewind();
    return f;
}

// Everything in `file`, read from its start.
inline Bytes contentsOf(File& file) {
    Bytes out;
    file.rewind();
    for (int c; (c = file.getByte()) >= 0;) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

}  // namespace korvo::testing
