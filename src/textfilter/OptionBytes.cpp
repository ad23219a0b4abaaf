/*
 * Translates the option word to and from two header bytes through one table, so both directions
 * agree on each bit. Encoding starts from the mode bits and ORs in the mask of each set option
 * that the table lists. Decoding checks the mode, collects the stored options, rejects unexpected
 * bits, and then merges the result into the mode 3 defaults.
 */
#include "textfilter/OptionBytes.hpp"

#include "textfilter/TextOptions.hpp"

namespace korvo {

namespace {

// Where each stored option lives: byte 0 or 1, and its bit there.
struct StoredOption {
    std::int32_t option;
    int byte;
    int mask;
};

constexpr StoredOption kStored[] = {
    {OPTION_LF_SPACE_SWAP, 0, 0x04},
    {OPTION_PURE_TEXT, 0, 0x08},
    {OPTION_WORD_SURROUNDING_MODELING, 0, 0x10},
    {OPTION_EOL_CODING, 0, 0x20},
    {OPTION_USE_DICTIONARY, 0, 0x40},
    {OPTION_NGRAMS, 0, 0x80},
    {OPTION_UTF8, 1, 0x10},
    {OPTION_CAPITAL_CONVERSION, 1, 0x20},
    {OPTION_DNA_QUARTER_BYTE, 1, 0x40},
    {OPTION_RECORD_INTERLEAVING, 1, 0x80},
};

// The stored options this system's encoder never sets.
constexpr std::int32_t kNeverSet = OPTION_NGRAMS | OPTION_DNA_QUARTER_BYTE | OPTION_RECORD_INTERLEAVING;
constexpr int kModeBits = 3;

}  // namespace

OptionBytes encodeOptionBytes(std::int32_t options) {
    int bytes[2] = {kTextMode & kModeBits, 0};
    for (const StoredOption& s : kStored)
        if (options & s.option) bytes[s.byte] |= s.mask;
    return {bytes[0], bytes[1]};
}

std::optional<std::int32_t> decodeOptionBytes(int first, int second) {
    if ((first & kModeBits) != kTextMode) return std::nullopt;
    const int bytes[2] = {first, second};
    int known[2] = {kModeBits, 0};
    std::int32_t stored = 0;
    for (const StoredOption& s : kStored) {
        known[s.byte] |= s.mask;
        if (bytes[s.byte] & s.mask) stored |= s.option;
    }
    // The table covers the whole first byte but only the high four bits of the second, so a second
    // byte of 0x01 is refused.
    if ((first & ~known[0]) || (second & ~known[1]) || (stored & kNeverSet)) return std::nullopt;
    // What the bytes do not store keeps its mode 3 value.
    std::int32_t options = kMode3Options;
    // Clearing the stored options first lets a 0 bit in the stream switch off an option that is on
    // by default.
    for (const StoredOption& s : kStored) options &= ~s.option;
    return applyConsistencyRule(options | stored);
}

}  // namespace korvo
