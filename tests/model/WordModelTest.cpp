/*
 * Checks the word hashes and contexts that WordModel holds after given bytes. The tests feed text
 * through a Driver, which carries both the model and the coding state, and compare the model's
 * getters with values worked out from that text. Word hashes are expected from letters(), byte and
 * column contexts from the history in the driver's state. The parameterised suite covers how
 * segment type and line ends choose between word and byte contexts.
 */
#include "model/WordModel.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/CodingHarness.hpp"

namespace korvo {
namespace {

using Driver = testing::ModelDriver<WordModel>;

// The hash of a word's letters as the word model accumulates them.
std::uint32_t letters(const std::string& word) {
    // The sum wraps modulo 2^32. "ab" gives 97 * 1052 + 98 = 102142. Reading the letters as
    // unsigned char keeps bytes from 0x80 up positive, which the high-byte test relies on.
    std::uint32_t h = 0;
    for (unsigned char c : word) h = h * 1052u + c;
    return h;
}

TEST(WordModel, WordHashesAfterAWordAndASpace) {
    Driver d;
    d.bytes("Hello");
    EXPECT_EQ(d.model->word(0), letters("hello"));
    EXPECT_EQ(d.model->context(0), letters("hello") * 271u + 'o');
    d.bytes(" ");
    EXPECT_EQ(d.model->word(0), 0u);
    EXPECT_EQ(d.model->word(1), 3u * letters("hello"));
    // The space resets the current word, so context 0 is 0 * 271 + 32, and context 2 is that plus
    // word 1.
    EXPECT_EQ(d.model->context(0), 32u);
    EXPECT_EQ(d.model->context(1), 0u);
    EXPECT_EQ(d.model->context(2), 32u + 3u * letters("hello"));

    // The older words move down one place at each word end, each scaled.
    d.bytes("big world.");
    EXPECT_EQ(d.model->word(1), 3u * letters("world"));
    EXPECT_EQ(d.model->word(2), 5u * 3u * letters("big"));
    // The factor belongs to the place entered: "hello" took 3 at its own end, 5 when "big" ended
    // and 7 when "world" did.
    EXPECT_EQ(d.model->word(3), 7u * 5u * 3u * letters("hello"));
}

TEST(WordModel, CaseFoldsInTheWordButNotInTheByte) {
    Driver upper, lower;
    upper.bytes("HELLO");
    lower.bytes("hello");
    EXPECT_EQ(upper.model->word(0), lower.model->word(0));
    EXPECT_EQ(upper.model->letterHash(), lower.model->letterHash());
    EXPECT_EQ(upper.model->context(1), lower.model->context(1));
    // Context 0 adds the last byte unfolded, so 'O' (79) and 'o' (111) leave the two hashes 32
    // apart.
    EXPECT_NE(upper.model->context(0), lower.model->context(0));
}

TEST(WordModel, HighBytesExtendWords) {
    Driver d;
    d.bytes("ab\xC3\xA9");
    EXPECT_EQ(d.model->word(0), letters("ab\xC3\xA9"));
    d.bytes("1");  // a digit ends the word
    EXPECT_EQ(d.model->word(1), 3u * letters("ab\xC3\xA9"));
}

TEST(WordModel, ColumnBeforeAnyLineEnd) {
    Driver d;
    d.bytes("abc");
    EXPECT_EQ(d.model->lastNewline(), -2);
    EXPECT_EQ(d.model->context(13), 5u);  // position 3 + 2
    d.bytes(std::string(300, 'x'));
    // Position 303 + 2 would be 305; the column is capped at 255.
    EXPECT_EQ(d.model->context(13), 255u);
}

// The field comments count contexts from one: 8-10 are context(7) to context(9), 11-12 are
// context(10) and context(11).
struct VariantCase {
    const char* name;
    int segmentType;
    const char* text;
    bool wordPairs;  // contexts 8-10 from words
    bool pairLines;  // contexts 11-12 from words
};

class WordModelVariant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(WordModelVariant, ContextsFollowSegmentTypeAndLineEnds) {
    const VariantCase& v = GetParam();
    Driver d;
    // Set before any byte is fed, because the contexts are worked out as the bytes go in.
    d.state.segmentType = v.segmentType;
    d.bytes(v.text);
    const WordModel& m = *d.model;
    const std::uint32_t h = m.context(0);
    const auto back = [&](std::uint32_t i) { return static_cast<std::uint32_t>(d.state.byteBack(i)); };
    if (v.wordPairs) {
        EXPECT_EQ(m.context(7), h + m.word(2));
        EXPECT_EQ(m.context(8), h + m.word(3));
        EXPECT_EQ(m.context(9), h + m.word(4));
    } else {
        EXPECT_EQ(m.context(7), (back(4) << 8) | back(3));
        EXPECT_EQ(m.context(8), (back(5) << 16) | (back(3) << 8) | back(1));
        EXPECT_EQ(m.context(9), (back(6) << 16) | (back(4) << 8) | back(2));
    }
    const std::uint32_t column = m.context(13);
    // The byte above lies as far past the previous line end as the next byte lies past the last
    // one. Before any line end this is the newest byte itself: after 23 bytes the column is 25 and
    // -3 + 25 = 22.
    const auto above = static_cast<std::uint32_t>(d.state.historyAt(std::int64_t{m.previousNewline()} + column));
    if (v.pairLines) {
        EXPECT_EQ(m.context(10), h + m.word(1) + m.word(3));
        EXPECT_EQ(m.context(11), h + m.word(2) + m.word(3));
    } else {
        EXPECT_EQ(m.context(10), (column << 8) | above);
        EXPECT_EQ(m.context(11), (back(1) << 8) | above);
    }
    EXPECT_EQ(m.context(12), (column << 8) | back(1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordModelVariant,
    ::testing::Values(VariantCase{"Untransformed", 0, "one two three four five", false, false},
                      VariantCase{"UntransformedLines", 0, "ab\ncd\ne", false, false},
                      VariantCase{"TextNoLineEnd", 4, "one two three four five", true, true},
                      // The first line end already moves previousNewline off -3
                      // (to lastNewline's initial -2).
                      VariantCase{"TextOneLineEnd", 4, "one two\nthree four", true, false},
                      VariantCase{"TextTwoLineEnds", 4, "ab\ncd\ne", true, false},
                      VariantCase{"BinaryPlusText", 3, "one two three four five", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordModel, ByteAboveInThePreviousLine) {
    Driver d;
    d.bytes("ab\ncd\ne");
    // The next byte is in column 2 of "e?", under the 'd' of "cd".
    EXPECT_EQ(d.model->lastNewline(), 5);
    EXPECT_EQ(d.model->previousNewline(), 2);
    EXPECT_EQ(d.model->context(13), 2u);
    EXPECT_EQ(d.model->context(10), (2u << 8) | 'd');
    EXPECT_EQ(d.model->context(11), (static_cast<std::uint32_t>('e') << 8) | 'd');
}

TEST(WordModel, AddsSixInputsPerContext) {
    Driver d;
    d.byte('a');
    // Contexts 0 to 13 with six inputs each make 84, at every bit of the byte.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.bit(i & 1), 84) << "bit " << i;
}

}  // namespace
}  // namespace korvo
