// The line-break model: eligible separators and their contexts, adaptation
// and halving of the counts, the line-end kind, the tail format and the
// range coder's flush.
#include <gtest/gtest.h>

#include "TextTestSupport.hpp"

namespace korvo::testing {
namespace {

constexpr std::int32_t kEol = OPTION_PURE_TEXT | OPTION_EOL_CODING;

class LineBreakTest : public ::testing::Test {
protected:
    void SetUp() override { resetTransform(); }
};

Bytes tailOf(const Bytes& stream) {
    const std::size_t n = stream.size();
    const std::uint32_t r = (std::uint32_t{stream[n - 4]} << 24) | (std::uint32_t{stream[n - 3]} << 16) |
                            (std::uint32_t{stream[n - 2]} << 8) | stream[n - 1];
    return Bytes(stream.end() - 4 - r, stream.end() - 4);
}

TEST_F(LineBreakTest, Contexts) {
    struct Case {
        int prev, next, column, context;
    } cases[] = {
        {'a', 'b', 1, 87},      {'b', 'a', 4, 87},       {'c', 'z', 5, 172},     {'z', 'z', 80, 1427},
        {'z', 'a', 200, 1427},  {',', 'a', 5, 232},      {'.', 'q', 79, 1357},   {'\'', 'q', 0, 157},
        {'.', 'x', 85, 1437},   {'A', 'a', 5, NO_LINE_CONTEXT}, {'1', 'a', 5, NO_LINE_CONTEXT},
        {'a', 'A', 5, NO_LINE_CONTEXT}, {'a', ' ', 5, NO_LINE_CONTEXT}, {';', 'a', 5, NO_LINE_CONTEXT},
        {'a', -1, 5, NO_LINE_CONTEXT},  {10, 'a', 5, NO_LINE_CONTEXT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineContext(c.prev, c.next, c.column), c.context) << c.prev << " " << c.next << " " << c.column;
}

TEST_F(LineBreakTest, TailOfOneDecisionHasFiveBytes) {
    const Bytes stream = encodeWith(kEol, bytesOf("ab cd"));
    EXPECT_EQ(bodyOf(stream), bytesOf("ab cd"));
    // A space takes the low part: low stays 0.
    EXPECT_EQ(tailOf(stream), (Bytes{0, 0, 0, 0, 0}));
    EXPECT_EQ(stringOf(decodeStream(stream).bytes), "ab cd");
    // A line break, then the line-end kind LF as the upper half.
    const Bytes broken = encodeWith(kEol, bytesOf("ab\ncd"));
    EXPECT_EQ(bodyOf(broken), bytesOf("ab cd"));
    EXPECT_EQ(tailOf(broken), (Bytes{0, 0xBF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(stringOf(decodeStream(broken).bytes), "ab\ncd");
}

TEST_F(LineBreakTest, NoEligibleSeparatorGivesEmptyTail) {
    for (const std::string text : {"AB CD", "a1 2b", "x\n\nY", "", "ab  cd"}) {
        const Bytes stream = encodeWith(kEol, bytesOf(text));
        EXPECT_EQ(Bytes(stream.end() - 4, stream.end()), (Bytes{0, 0, 0, 0})) << text;
        EXPECT_EQ(stringOf(decodeStream(stream).bytes), text);
    }
}

TEST_F(LineBreakTest, LineBreaksBetweenWordsBecomeSpaces) {
    struct Case {
        std::string text;
        std::string body;
    } cases[] = {
        {"one\ntwo", "one two"},
        {"one,\ntwo.\nthree", "one, two. three"},
        {"one\r\ntwo", "one two"},
        // Not modelled: after a digit or an upper-case letter, before a capital.
        {"a1\nb", "a1\nb"},
        {"aB\nc", "aB\nc"},
        {"one\nTwo", "one\nTwo"},
        // A CR LF pair that is not modelled, and a lone CR.
        {"one\r\nTwo", "one\x07Two"},
        {"one\rtwo", "one\rtwo"},
        // Once CR LF is learnt, lone line feeds are copied.
        {"a\r\nb\nc", "a b\nc"},
        // Once LF is learnt, CR LF pairs are a CR and a plain line feed.
        {"a\nb\r\nc", "a b\r\nc"},
    };
    for (const Case& c : cases) {
        const Bytes stream = encodeWith(kEol, bytesOf(c.text));
        EXPECT_EQ(stringOf(bodyOf(stream)), c.body) << c.text;
        EXPECT_EQ(stringOf(decodeStream(stream).bytes), c.text) << c.text;
    }
}

TEST_F(LineBreakTest, CountsAdaptAndHalve) {
    TextTransform& t = textTransform();
    t.rangeCoder.resetEncoder();
    const int context = 87;
    t.spaceCounts[context] = 1;
    t.breakCounts[context] = 1;
    encodeLineBreak(context, false);
    encodeLineBreak(context, true);
    EXPECT_EQ(t.spaceCounts[context], 5);
    EXPECT_EQ(t.breakCounts[context], 5);
    // A sum of 32767 after the update stays; 32768 is halved at once.
    t.spaceCounts[context] = 32762;
    t.breakCounts[context] = 1;
    encodeLineBreak(context, false);
    EXPECT_EQ(t.spaceCounts[context], 32766);
    EXPECT_EQ(t.breakCounts[context], 1);
    t.spaceCounts[context] = 32763;
    encodeLineBreak(context, false);
    EXPECT_EQ(t.spaceCounts[context], 16384);
    EXPECT_EQ(t.breakCounts[context], 1);
}

// A long text of many decisions in one context: the counts halve many times,
// the range coder carries, and the decoder follows.
TEST_F(LineBreakTest, ManyDecisionsRoundTrip) {
    std::string text;
    unsigned v = 12345;
    for (int i = 0; i < 40000; ++i) {
        v = v * 1103515245u + 12345u;
        text += "ab";
        text += ((v >> 16) % 7 == 0) ? "\n" : " ";
    }
    text += "ab";
    for (bool crlf : {false, true}) {
        std::string input = text;
        if (crlf) {
            input.clear();
            for (char c : text) {
                if (c == '\n') input += '\r';
                input += c;
            }
        }
        const Bytes stream = encodeWith(kEol, bytesOf(input));
        EXPECT_EQ(stringOf(decodeStream(stream).bytes), input);
        EXPECT_FALSE(abortText);
    }
}

}  // namespace
}  // namespace korvo::testing
