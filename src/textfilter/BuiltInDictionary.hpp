// BuiltInDictionary: a dictionary whose bytes are part of the program. The
// build turns every file of TextFilter/ into one, byte for byte, so that the
// program alone writes and reads the archives that need them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace korvo {

struct BuiltInDictionary {
    std::string_view name;  // its file name, e.g. "tvx-en.dic"
    std::span<const unsigned char> bytes;
};

// Every built-in dictionary, sorted by name (generated at build time).
std::span<const BuiltInDictionary> builtInDictionaries();

}  // namespace korvo
