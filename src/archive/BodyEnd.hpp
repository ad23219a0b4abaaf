// Where the body of an existing archive ends, once its last entry has been
// decoded: at levels 1..9 the decoder has read ahead of it.
#pragma once

#include <cstdint>

#include "archive/EntryCoder.hpp"
#include "platform/File.hpp"

namespace korvo {

// At the end of an intact body at levels 1..9 the decoder has read exactly
// this many bytes past the end of the archive: it holds four bytes ahead of
// the range, and the encoder's flush wrote one.
inline constexpr std::int64_t kReadsPastIntactEnd = 3;

// The bytes after the end of the body: those the decoder left unread, and
// at levels 1..9 those it read where an intact body would have ended.
std::int64_t trailingBytes(File& archive, const EntryCoder& coder);

// Where the body ends (where an integrity record must begin).
std::int64_t bodyEnd(File& archive, const EntryCoder& coder);

}  // namespace korvo
