// The line reader of archive headers and names on standard input, and the
// entry size at the start of a header line.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "archive/ReadLine.hpp"
#include "platform/File.hpp"

namespace korvo {
namespace {

// Every line readLine returns from `text`, up to the first "no line".
std::vector<std::string> linesOf(const std::string& text) {
    File file = File::temporary();
    file.writeText(text);
    file.rewind();
    std::vector<std::string> lines;
    while (std::optional<std::string> line = readLine(file)) lines.push_back(*line);
    return lines;
}

struct ReadLineCase {
    std::string label;
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const ReadLineCase& c, std::ostream* os) { *os << c.label; }

class ReadLine : public ::testing::TestWithParam<ReadLineCase> {};

TEST_P(ReadLine, ReturnsTheLines) { EXPECT_EQ(linesOf(GetParam().text), GetParam().lines); }

const std::string k511(511, 'x');

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadLine,
    ::testing::Values(
        ReadLineCase{"Plain", "abc\ndef\n", {"abc", "def"}},
        ReadLineCase{"CarriageReturnsDropped", "a\rb\r\n\rc\n", {"ab", "c"}},
        ReadLineCase{"EmptyLines", "\n\r\nx\n", {"", "", "x"}},
        ReadLineCase{"UnterminatedLastLineIsNoLine", "abc\ndef", {"abc"}},
        ReadLineCase{"TerminatorEndsTheLines", "abc\nde\x1A" "f\n", {"abc"}},
        ReadLineCase{"TerminatorRightAfterALine", "abc\n\x1A", {"abc"}},
        ReadLineCase{"Exactly511", k511 + "\n" + "y\n", {k511, "y"}},
        ReadLineCase{"CarriageReturnsDoNotCount", k511 + "\r\r\n" + "y\n", {k511, "y"}},
        // The byte that arrives when 511 are held ends the line and is lost.
        ReadLineCase{"LongerLineIsCut", k511 + "Qrest\n", {k511, "rest"}},
        ReadLineCase{"TwiceTheLimit", k511 + "Q" + k511 + "R\n", {k511, k511, ""}},
        ReadLineCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<ReadLineCase>& info) { return info.param.label; });

// readWholeLine never splits a line: a long one is reported whole, and the
// line after it is read as it stands.
TEST(ReadWholeLine, ReportsHowEachLineEnded) {
    File file = File::temporary();
    file.writeText("short\r\n" + k511 + "\n" + k511 + "Qtail\nnext\n" + "cut\x1A" + "after");
    file.rewind();
    const struct {
        std::string text;
        LineStop end;
    } expected[] = {
        {"short", LineStop::Newline}, {k511, LineStop::Newline},    {k511, LineStop::TooLong},
        {"next", LineStop::Newline},  {"cut", LineStop::Marker},    {"after", LineStop::EndOfStream},
        {"", LineStop::EndOfStream},
    };
    for (const auto& want : expected) {
        const WholeLine line = readWholeLine(file);
        EXPECT_EQ(line.text, want.text);
        EXPECT_EQ(line.end, want.end) << want.text;
    }
}

// Names on standard input keep a carriage return that does not end the
// line, so that a name holding one is seen, not read as another name; the
// one right before the line feed is a line end. Header lines drop them all.
TEST(ReadWholeLine, KeepsCarriageReturnsOnlyWhereTheyDoNotEndTheLine) {
    const struct {
        std::string text;
        std::string dropped;
        std::string kept;
        LineStop end;
    } cases[] = {
        {"a\r\n", "a", "a", LineStop::Newline},
        {"a\rb\n", "ab", "a\rb", LineStop::Newline},
        {"\r\r\n", "", "\r", LineStop::Newline},
        {"a\r", "a", "a\r", LineStop::EndOfStream},
        {"a\r\x1A", "a", "a\r", LineStop::Marker},
        {k511 + "\r\n", k511, k511, LineStop::Newline},
        {k511 + "\rx\n", k511, k511, LineStop::TooLong},
    };
    for (const auto& c : cases) {
        for (const CarriageReturns returns : {CarriageReturns::Dropped, CarriageReturns::EndLineFeedOnly}) {
            File file = File::temporary();
            file.writeText(c.text);
            file.rewind();
            const WholeLine line = readWholeLine(file, returns);
            EXPECT_EQ(line.text, returns == CarriageReturns::Dropped ? c.dropped : c.kept) << c.text.size();
            EXPECT_EQ(line.end, c.end) << c.text.size();
        }
    }
}

// A size the archive cannot hold (beyond INT32_MAX either way) reads as -1,
// which ends the header; a negative size within the range is returned and
// ends it too.
TEST(EntrySize, IsTheLeadingNumberWithinThe32BitRange) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"768771\tcalgary/book1", 768771}, {"  \t12\tx", 12},          {"+5\tx", 5},
        {"name", 0},                      {"2147483647\tx", INT32_MAX}, {"2147483648\tx", -1},
        {"-2147483647\tx", -INT32_MAX},  {"-2147483648\tx", -1},       {"-1\tError: over 2 GB", -1},
        {"99999999999999999999\tx", -1},
    };
    for (const auto& [line, size] : cases) EXPECT_EQ(parseEntrySize(line), size) << line;
}

}  // namespace
}  // namespace korvo
