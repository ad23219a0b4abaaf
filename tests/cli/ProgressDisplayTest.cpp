// The progress display: only on a terminal (a pseudo-terminal here), in place
// at the end of the entry's line, silenced by --quiet; and the field it
// draws.
#include <string_view>

#include "cli/ProgressDisplay.hpp"
#include "cli/TerminalRun.hpp"

namespace korvo::cli {
namespace {

// Text of a few hundred kilobytes: long enough at -3 for several redraws.
std::string longText() {
    std::string text;
    TestRandom random(3);
    const char* words[] = {"the ", "archive ", "of ", "every ", "file ", "stored ", "here\n"};
    while (text.size() < 600000) text += words[random.next() % 7];
    return text;
}

const std::string kBackspaces(11, '\b');

// A cursor over the bytes a terminal received, for matching the pieces of a
// line one after the other; a piece that does not match consumes nothing.
class LineScan {
public:
    LineScan(const std::string& text, std::size_t at) : text_(&text), at_(at) {}

    bool literal(std::string_view piece) {
        if (text_->compare(at_, piece.size(), piece) != 0) return false;
        at_ += piece.size();
        return true;
    }
    // From `least` to `most` characters of `set`, as many as there are.
    bool run(std::string_view set, std::size_t least, std::size_t most) {
        std::size_t n = 0;
        while (n < most && at_ + n < text_->size() && set.find((*text_)[at_ + n]) != std::string_view::npos) ++n;
        if (n < least) return false;
        at_ += n;
        return true;
    }
    // Runs `match` on a copy and keeps what it consumed only when it matched.
    template <typename Match>
    bool whole(Match match) {
        LineScan copy = *this;
        if (!match(copy)) return false;
        *this = copy;
        return true;
    }

private:
    const std::string* text_;
    std::size_t at_;
};

constexpr std::string_view kDigits = "0123456789";

// One progress field drawn and backed over: " 50% ~ 0:02" or " 50%" and
// seven blanks, then eleven backspaces.
bool progressField(LineScan& s) {
    return s.run(" ", 0, 2) && s.run(kDigits, 1, 3) && s.literal("%") &&
           (s.whole([](LineScan& t) {
                return t.literal(" ~") && t.run(" 0123456789", 2, 2) && t.literal(":") && t.run(kDigits, 2, 2);
            }) ||
            s.literal("       ")) &&
           s.literal(kBackspaces);
}

// The entry line of the 600 kB f.tar: its start, optionally the text
// transform's result, one or more progress fields each drawn over the last,
// then the result over the last field.
bool lineShowsProgressInPlace(const std::string& out) {
    const std::string start = "\tf.tar: ";
    for (std::size_t at = out.find(start); at != std::string::npos; at = out.find(start, at + 1)) {
        if (at < 6) continue;
        LineScan s(out, at - 6);
        if (!(s.literal("600") && s.run(kDigits, 3, 3) && s.literal(start))) continue;
        s.whole([](LineScan& t) { return t.literal("-> ") && t.run(kDigits, 1, SIZE_MAX) && t.literal(" (text) "); });
        if (!s.whole(progressField)) continue;
        while (s.whole(progressField)) {
        }
        if (s.literal(" ->") && s.run(" ", 1, SIZE_MAX) && s.run(kDigits, 1, SIZE_MAX) && s.run(" ", 1, SIZE_MAX) &&
            s.literal("\r\n"))
            return true;
    }
    return false;
}

TEST(ProgressDisplay, ShowsPercentageInPlaceOnATerminal) {
    TempDir dir;
    writeFile(dir / "f.tar", longText());
    RunResult c = runOnTerminal(dir.path(), {"-3", "a.kv", "f.tar"});
    ASSERT_EQ(c.code, 0) << c.out;
    // The entry's line starts, then fields of eleven characters, each drawn
    // over the last, then the result over the last field.
    ASSERT_TRUE(lineShowsProgressInPlace(c.out)) << c.out;

    RunResult t = runOnTerminal(dir.path(), {"--test", "a.kv"});
    EXPECT_EQ(t.code, 0);
    EXPECT_NE(t.out.find("%"), std::string::npos) << t.out;
    // The last field is blanked before the result.
    EXPECT_NE(t.out.find(std::string(11, ' ') + kBackspaces + "a.kv: 1 files, "), std::string::npos) << t.out;
}

TEST(ProgressDisplay, QuietLeavesTheTerminalEmpty) {
    TempDir dir;
    writeFile(dir / "f.tar", longText());
    RunResult c = runOnTerminal(dir.path(), {"--quiet", "-3", "a.kv", "f.tar"});
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.out, "");
    TempDir out;
    RunResult x = runOnTerminal(out.path(), {"--quiet", (dir / "a.kv").string()});
    EXPECT_EQ(x.code, 0);
    EXPECT_EQ(x.out, "");
    EXPECT_EQ(readFile(out / "f.tar"), readFile(dir / "f.tar"));
}

TEST(ProgressDisplay, FieldHoldsPercentageAndTimeLeftInElevenColumns) {
    struct Case {
        std::int64_t done, total, elapsedMs;
        const char* field;
    };
    const Case cases[] = {
        {0, 1000, 0, "  0%       "},         {500, 1000, 999, " 50%       "},
        {500, 1000, 2000, " 50% ~ 0:02"},     {250, 1000, 60000, " 25% ~ 3:00"},
        {1, 1000, 3600000, "  0% ~999h "},     {1000, 1000, 5000, "100% ~ 0:00"},
        {2000, 1000, 5000, "100% ~ 0:00"},    {10, 0, 5000, "  0%       "},
        {1, 100, 6000000, "  1% ~165h "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressDisplay::field(c.done, c.total, c.elapsedMs), c.field) << c.done << "/" << c.total;
    }
}

}  // namespace
}  // namespace korvo::cli
