// The word encoder's body bytes for the cases that define the format: case
// flags, punctuation around words, escapes, binary runs, the input reader's
// line-feed space rule and UTF-8 folding, the restart and the stream header.
#include <gtest/gtest.h>

#include "TextTestSupport.hpp"
#include "platform/ByteOrder.hpp"
#include "textfilter/TextOptions.hpp"
#include "textfilter/WordEncoder.hpp"

namespace korvo::testing {
namespace {

constexpr std::int32_t kPure = OPTION_PURE_TEXT;
constexpr std::int32_t kCaps = OPTION_PURE_TEXT | OPTION_CAPITAL_CONVERSION;
constexpr std::int32_t kSurround = OPTION_PURE_TEXT | OPTION_WORD_SURROUNDING_MODELING;

class WordEncoderTest : public ::testing::Test {
protected:
    TextSession text;
};

struct BodyCase {
    const char* name;
    std::int32_t options;
    std::string input;
    Bytes body;
};

TEST_F(WordEncoderTest, BodiesWithoutDictionary) {
    const BodyCase cases[] = {
        {"all upper then lower word", kCaps, "HELLO world", bytesOf("\x0bhello world")},
        {"upper pair then lower letters", kCaps, "HEllo", Bytes{11, 'h', 'e', 12, 'l', 'l', 'o'}},
        {"two capitalised words", kCaps, "McDonald", Bytes{127, 'm', 'c', 127, 'd', 'o', 'n', 'a', 'l', 'd'}},
        {"single capital", kCaps, "A b", Bytes{127, 'a', ' ', 'b'}},
        {"no flags without capital conversion", kPure, "HEllo McD", bytesOf("HEllo McD")},
        {"comma after a word", kSurround, "word, x", Bytes{'w', 'o', 'r', 'd', ' ', 8, ',', ' ', 'x'}},
        {"parenthesis before a word", kSurround, "(word", Bytes{'(', 12, ' ', 'w', 'o', 'r', 'd'}},
        {"full stop at the very end", kSurround, "end.", bytesOf("end.")},
        {"full stop before the end", kSurround, "end.\n", Bytes{'e', 'n', 'd', ' ', 8, '.', '\n'}},
        {"punctuation after punctuation", kSurround, "a,;", Bytes{'a', ' ', 8, ',', ';'}},
        {"code bytes are escaped", kPure, "a\x06\x07\x0b\x0c\x7f" "b",
         Bytes{'a', 6, 6, 6, 7, 6, 11, 6, 12, 6, 127, 'b'}},
        {"join byte escaped only with word modelling", kSurround, "\x08", Bytes{6, 8}},
        {"join byte literal otherwise", kPure, "\x08", Bytes{8}},
        {"high bytes are literal without dictionary", kPure, "\xe9t\xe9", Bytes{0xE9, 't', 0xE9}},
        {"empty input", kPure, "", Bytes{}},
    };
    for (const BodyCase& c : cases) {
        const Bytes stream = text.encodeWith(c.options, bytesOf(c.input));
        EXPECT_EQ(bodyOf(stream), c.body) << c.name;
        EXPECT_EQ(stringOf(text.decode(stream).bytes), c.input) << c.name;
    }
}

TEST_F(WordEncoderTest, HeaderWithoutDictionaryIsSixBytes) {
    const Bytes stream = text.encodeWith(OPTION_PURE_TEXT | OPTION_EOL_CODING | OPTION_UTF8, bytesOf(""));
    // Length 10, mode 3 with pure text and end-of-line coding, UTF-8, empty
    // body, zero tail length.
    EXPECT_EQ(stream, (Bytes{0, 0, 0, 10, 0x2B, 0x10, 0, 0, 0, 0}));
}

TEST_F(WordEncoderTest, StreamHeaderCarriesEveryStoredOption) {
    struct Case {
        std::int32_t options;
        int byte1, byte2;
    } cases[] = {
        {OPTION_LF_SPACE_SWAP, 0x07, 0x00},
        {OPTION_PURE_TEXT, 0x0B, 0x00},
        {OPTION_WORD_SURROUNDING_MODELING, 0x13, 0x00},
        {OPTION_EOL_CODING, 0x23, 0x00},
        {OPTION_USE_DICTIONARY, 0x43, 0x00},
        {OPTION_UTF8, 0x03, 0x10},
        {OPTION_PURE_TEXT | OPTION_CAPITAL_CONVERSION, 0x0B, 0x20},
        // No capital conversion without pure text.
        {OPTION_CAPITAL_CONVERSION, 0x03, 0x00},
        {OPTION_TRY_SHORTER_WORD, 0x03, 0x00},
    };
    for (const Case& c : cases) {
        const Bytes stream = text.encodeWith(c.options, bytesOf("x"));
        ASSERT_GE(stream.size(), 6u);
        EXPECT_EQ(stream[4], c.byte1) << std::hex << c.options;
        EXPECT_EQ(stream[5], c.byte2) << std::hex << c.options;
    }
}

TEST_F(WordEncoderTest, LengthFieldEqualsStreamSize) {
    for (const std::string& input : {std::string(""), std::string("abc def\nghi"), std::string(70000, 'q')}) {
        const Bytes stream = text.encodeWith(kMode3Options & ~OPTION_USE_DICTIONARY, bytesOf(input));
        ASSERT_GE(stream.size(), 4u);
        EXPECT_EQ(readBigEndian32(stream.data()), stream.size());
    }
}

// Binary runs start after an escaped byte that is not a text character and
// copy bytes unchanged; 127 is escaped but starts no run.
TEST_F(WordEncoderTest, BinaryRuns) {
    const Bytes afterControl = text.encodeWith(0, Bytes{'a', 6, 'A', 7, 'B'});
    EXPECT_EQ(bodyOf(afterControl), (Bytes{'a', 6, 6, 'A', 7, 'B'}));
    const Bytes afterDelete = text.encodeWith(0, Bytes{'a', 127, 7, 'B'});
    EXPECT_EQ(bodyOf(afterDelete), (Bytes{'a', 6, 127, 6, 7, 'B'}));
    // Pure text never starts a run.
    const Bytes pure = text.encodeWith(kPure, Bytes{6, 7});
    EXPECT_EQ(bodyOf(pure), (Bytes{6, 6, 6, 7}));
    // A run lasts 32 text characters after the last non-text one.
    Bytes input{6};
    for (int i = 0; i < 40; ++i) input.push_back(i == 20 ? 11 : 'A');
    Bytes expected{6, 6};
    for (int i = 0; i < 20; ++i) expected.push_back('A');
    expected.push_back(11);  // inside the run: copied, and the run starts over
    for (int i = 21; i < 40; ++i) expected.push_back('A');
    EXPECT_EQ(bodyOf(text.encodeWith(0, input)), expected);
    Bytes ended{6};
    for (int i = 0; i < 33; ++i) ended.push_back('A');
    ended.push_back(11);  // the run has ended: escaped again
    Bytes endedBody{6, 6};
    for (int i = 0; i < 33; ++i) endedBody.push_back('A');
    endedBody.push_back(6);
    endedBody.push_back(11);
    EXPECT_EQ(bodyOf(text.encodeWith(0, ended)), endedBody);
    for (const Bytes& b : {input, ended}) EXPECT_EQ(text.decode(text.encodeWith(0, b)).bytes, b);
}

// The input reader after a line feed: no space becomes one, one becomes
// none, k >= 2 become k + 1.
TEST_F(WordEncoderTest, LineFeedSpaceRule) {
    struct Case {
        std::string input;
        std::string delivered;
    } cases[] = {
        {"a\nb", "a\n b"},
        {"a\n b", "a\nb"},
        {"a\n  b", "a\n   b"},
        {"a\n   b", "a\n    b"},
        {"a\n\nb", "a\n \n b"},
        {"a\n", "a\n "},
        {"a\n ", "a\nx"},
    };
    // A text ending in a line feed and one space: the space is delivered as
    // a stand-in letter, which the decoder gives back after the space it
    // restores; the entry's size ends the file before the stand-in.
    const std::string endingSpace = "a\n ";
    for (const Case& c : cases) {
        File in = fileWith(bytesOf(c.input));
        File out = File::temporary();
        const Dictionary none;
        LineBreakModel lines;
        WordEncoder reader(OPTION_LF_SPACE_SWAP, none, lines, in, out, static_cast<std::int32_t>(c.input.size()));
        std::string got;
        for (int ch; (ch = reader.readChar()) >= 0;) got.push_back(static_cast<char>(ch));
        EXPECT_EQ(got, c.delivered) << c.input;
        EXPECT_EQ(reader.charIndex(), static_cast<int>(c.delivered.size())) << c.input;
        EXPECT_EQ(stringOf(text.decode(text.encodeWith(OPTION_LF_SPACE_SWAP | OPTION_PURE_TEXT, bytesOf(c.input))).bytes),
                  c.input == endingSpace ? c.input + "x" : c.input);
    }
}

TEST_F(WordEncoderTest, Utf8PairsAreFoldedToLatin1) {
    const Bytes input{'c', 'a', 'f', 0xC3, 0xA9, ' ', 0xC2, 0xA0};
    const Bytes stream = text.encodeWith(kPure | OPTION_UTF8, input);
    EXPECT_EQ(stream[5] & 0x10, 0x10);
    EXPECT_EQ(bodyOf(stream), (Bytes{'c', 'a', 'f', 0xE9, ' ', 0xA0}));
    EXPECT_EQ(text.decode(stream).bytes, input);
}

// A high byte that is not a 0xC2/0xC3 pair makes the encoder start over
// without UTF-8; the stored stream says so.
TEST_F(WordEncoderTest, RestartWithoutUtf8) {
    const Bytes cases[] = {
        {'a', 0xC3, 0xA9, 'b', 0xE2, 0x80, 0x99, 'c'},
        {0xC3, 'x'},
        {'a', 0xC3},
        {0xFF},
    };
    for (const Bytes& input : cases) {
        const Bytes stream = text.encodeWith(kPure | OPTION_UTF8 | OPTION_EOL_CODING, input);
        EXPECT_EQ(stream[5] & 0x10, 0) << stringOf(input);
        EXPECT_EQ(readBigEndian32(stream.data()), stream.size());
        EXPECT_EQ(text.decode(stream).bytes, input);
    }
}

TEST_F(WordEncoderTest, LongWordsAreCutInto1023LetterPieces) {
    const std::string word(1500, 'k');
    const Bytes stream = text.encodeWith(kCaps, bytesOf(word + " " + std::string(1100, 'Q')));
    EXPECT_EQ(stringOf(text.decode(stream).bytes), word + " " + std::string(1100, 'Q'));
}

// With word modelling a NUL right after a line feed under the line-feed space
// rule reads as "no pending character" and is lost; verification rejects it.
TEST_F(WordEncoderTest, NulAfterLineFeedIsLostUnderLineFeedSpaceRule) {
    const Bytes input{'a', '\n', 0, 'b'};
    const Bytes decoded = text.decode(text.encodeWith(kPure | OPTION_LF_SPACE_SWAP, input)).bytes;
    EXPECT_NE(decoded, input);
}

}  // namespace
}  // namespace korvo::testing
