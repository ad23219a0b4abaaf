// The option bytes of a stream header: what the decoder makes of every byte
// pair the encoder can write, and the pairs no encoder of this system writes.
#include "textfilter/OptionBytes.hpp"

#include <gtest/gtest.h>

#include "textfilter/TextOptions.hpp"

namespace korvo {
namespace {

// Every option word the encoder may hold decodes to the options it stored,
// with the consistency rule applied and shorter-word search (never stored)
// at its mode 3 value.
TEST(OptionBytes, DecoderReadsWhatTheEncoderStores) {
    constexpr std::int32_t kStored = OPTION_UTF8 | OPTION_CAPITAL_CONVERSION | OPTION_WORD_SURROUNDING_MODELING |
                                     OPTION_LF_SPACE_SWAP | OPTION_EOL_CODING | OPTION_PURE_TEXT |
                                     OPTION_USE_DICTIONARY;
    for (std::int32_t options = 0; options < 0x800; ++options) {
        const std::int32_t written = applyConsistencyRule(options);
        const OptionBytes bytes = encodeOptionBytes(written);
        const std::optional<std::int32_t> read = decodeOptionBytes(bytes.first, bytes.second);
        const bool neverSet = options & (OPTION_NGRAMS | OPTION_DNA_QUARTER_BYTE | OPTION_RECORD_INTERLEAVING);
        if (neverSet) {
            EXPECT_FALSE(read) << std::hex << options;
            continue;
        }
        ASSERT_TRUE(read) << std::hex << options;
        EXPECT_EQ(*read, (written & kStored) | OPTION_TRY_SHORTER_WORD) << std::hex << options;
    }
}

TEST(OptionBytes, ForeignBytesAreRefused) {
    struct Case {
        const char* name;
        int first, second;
    } cases[] = {
        {"mode 0", 0x08, 0x00}, {"mode 2", 0x0A, 0x00},         {"n-gram bit", 0x8B, 0x00},
        {"low bits of byte 2", 0x0B, 0x01}, {"quarter-byte bit", 0x0B, 0x40}, {"interleaving bit", 0x0B, 0x80},
    };
    for (const Case& c : cases) EXPECT_FALSE(decodeOptionBytes(c.first, c.second)) << c.name;
    EXPECT_EQ(decodeOptionBytes(0x03, 0x20), OPTION_TRY_SHORTER_WORD) << "capitals without pure text are dropped";
}

}  // namespace
}  // namespace korvo
