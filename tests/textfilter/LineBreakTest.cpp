// The line-break model: eligible separators and their contexts, adaptation
// and halving of the counts, the line-end kind, the tail format and the
// range coder's flush.
#include <gtest/gtest.h>

#include "TextTestSupport.hpp"
#include "platform/ByteOrder.hpp"
#include "textfilter/LineBreakModel.hpp"
#include "textfilter/TextOptions.hpp"

namespace korvo::testing {
namespace {

constexpr std::int32_t kEol = OPTION_PURE_TEXT | OPTION_EOL_CODING;

class LineBreakTest : public ::testing::Test {
protected:
    TextSession text;
};

Bytes tailOf(const Bytes& stream) {
    const std::uint32_t r = readBigEndian32(stream.data() + stream.size() - 4);
    return Bytes(stream.end() - 4 - r, stream.end() - 4);
}

TEST_F(LineBreakTest, Contexts) {
    struct Case {
        int prev, next, column, context;
    } cases[] = {
        {'a', 'b', 1, 87},      {'b', 'a', 4, 87},       {'c', 'z', 5, 172},     {'z', 'z', 80, 1427},
        {'z', 'a', 200, 1427},  {',', 'a', 5, 232},      {'.', 'q', 79, 1357},   {'\'', 'q', 0, 157},
        {'.', 'x', 85, 1437},   {'A', 'a', 5, kNoLineContext}, {'1', 'a', 5, kNoLineContext},
        {'a', 'A', 5, kNoLineContext}, {'a', ' ', 5, kNoLineContext}, {';', 'a', 5, kNoLineContext},
        {'a', -1, 5, kNoLineContext},  {10, 'a', 5, kNoLineContext},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineBreakModel::context(c.prev, c.next, c.column), c.context)
            << c.prev << " " << c.next << " " << c.column;
}

TEST_F(LineBreakTest, TailOfOneDecisionHasFiveBytes) {
    const Bytes stream = text.encodeWith(kEol, bytesOf("ab cd"));
    EXPECT_EQ(bodyOf(stream), bytesOf("ab cd"));
    // A space takes the low part: low stays 0.
    EXPECT_EQ(tailOf(stream), (Bytes{0, 0, 0, 0, 0}));
    EXPECT_EQ(stringOf(text.decode(stream).bytes), "ab cd");
    // A line break, then the line-end kind LF as the upper half.
    const Bytes broken = text.encodeWith(kEol, bytesOf("ab\ncd"));
    EXPECT_EQ(bodyOf(broken), bytesOf("ab cd"));
    EXPECT_EQ(tailOf(broken), (Bytes{0, 0xBF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(stringOf(text.decode(broken).bytes), "ab\ncd");
}

TEST_F(LineBreakTest, NoEligibleSeparatorGivesEmptyTail) {
    for (const std::string input : {"AB CD", "a1 2b", "x\n\nY", "", "ab  cd"}) {
        const Bytes stream = text.encodeWith(kEol, bytesOf(input));
        EXPECT_EQ(Bytes(stream.end() - 4, stream.end()), (Bytes{0, 0, 0, 0})) << input;
        EXPECT_EQ(stringOf(text.decode(stream).bytes), input);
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
        const Bytes stream = text.encodeWith(kEol, bytesOf(c.text));
        EXPECT_EQ(stringOf(bodyOf(stream)), c.body) << c.text;
        EXPECT_EQ(stringOf(text.decode(stream).bytes), c.text) << c.text;
    }
}

TEST_F(LineBreakTest, CountsAdaptAndHalve) {
    LineBreakModel model;
    model.startEncoding();
    const int context = 87;
    model.encodeBreak(context, false);
    model.encodeBreak(context, true);
    EXPECT_EQ(model.spaceCount(context), 5);
    EXPECT_EQ(model.breakCount(context), 5);
    // A sum of 32767 after the update stays; 32768 is halved at once.
    model.setCounts(context, 32762, 1);
    model.encodeBreak(context, false);
    EXPECT_EQ(model.spaceCount(context), 32766);
    EXPECT_EQ(model.breakCount(context), 1);
    model.setCounts(context, 32763, 1);
    model.encodeBreak(context, false);
    EXPECT_EQ(model.spaceCount(context), 16384);
    EXPECT_EQ(model.breakCount(context), 1);
}

// A long text of many decisions in one context: the counts halve many times,
// the range coder carries, and the decoder follows.
TEST_F(LineBreakTest, ManyDecisionsRoundTrip) {
    std::string lines;
    unsigned v = 12345;
    for (int i = 0; i < 40000; ++i) {
        v = v * 1103515245u + 12345u;
        lines += "ab";
        lines += ((v >> 16) % 7 == 0) ? "\n" : " ";
    }
    lines += "ab";
    for (bool crlf : {false, true}) {
        std::string input = lines;
        if (crlf) {
            input.clear();
            for (char c : lines) {
                if (c == '\n') input += '\r';
                input += c;
            }
        }
        const Bytes stream = text.encodeWith(kEol, bytesOf(input));
        const Decoded d = text.decode(stream);
        EXPECT_EQ(stringOf(d.bytes), input);
        EXPECT_EQ(d.status, DecodeStatus::Ok);
    }
}

}  // namespace
}  // namespace korvo::testing
