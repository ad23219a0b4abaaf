// TextOptions: the option word of the text transform. Each bit switches one
// sub-transform on for the current file; detection clears the bits that do
// not fit a file, and the stream header carries the bits the decoder needs.
#pragma once

#include <cstdint>

namespace korvo {

constexpr std::int32_t OPTION_UTF8 = 0x1;
constexpr std::int32_t OPTION_NGRAMS = 0x2;
constexpr std::int32_t OPTION_CAPITAL_CONVERSION = 0x4;
constexpr std::int32_t OPTION_WORD_SURROUNDING_MODELING = 0x8;
constexpr std::int32_t OPTION_LF_SPACE_SWAP = 0x10;
constexpr std::int32_t OPTION_EOL_CODING = 0x20;
constexpr std::int32_t OPTION_PURE_TEXT = 0x40;
constexpr std::int32_t OPTION_USE_DICTIONARY = 0x80;
constexpr std::int32_t OPTION_RECORD_INTERLEAVING = 0x100;
constexpr std::int32_t OPTION_DNA_QUARTER_BYTE = 0x200;
constexpr std::int32_t OPTION_TRY_SHORTER_WORD = 0x400;

// The only text mode of this system, and its option word before detection
// narrows it.
constexpr int kTextMode = 3;
constexpr std::int32_t kMode3Options = OPTION_UTF8 | OPTION_CAPITAL_CONVERSION | OPTION_WORD_SURROUNDING_MODELING |
                                       OPTION_EOL_CODING | OPTION_PURE_TEXT | OPTION_USE_DICTIONARY |
                                       OPTION_TRY_SHORTER_WORD;

// Under OPTION_TRY_SHORTER_WORD a missed word is tried as a dictionary word
// of at least kShorterWordBase + 3 letters followed by a literal rest.
constexpr int kShorterWordBase = 4;

// No capital conversion without pure text: applied by the encoder after
// detection and by the decoder after reading the stream header.
constexpr std::int32_t applyConsistencyRule(std::int32_t options) {
    if (!(options & OPTION_PURE_TEXT)) options &= ~OPTION_CAPITAL_CONVERSION;
    return options;
}

// A text character never starts or extends a binary run; under pure text
// every character is one.
constexpr bool isTextCharacter(std::int32_t options, int ch) {
    if (options & OPTION_PURE_TEXT) return true;
    return (ch >= 32 && ch <= 127) || ch == 10 || ch == 13;
}

}  // namespace korvo
