// The progress display: only when standard error is a terminal (a
// pseudo-terminal here), in place at the end of the entry's line when
// standard output is the same terminal, on a line of its own when standard
// output is redirected or silenced, erased before anything else is written,
// silenced by --quiet; and the field it draws.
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
// The field erased in place: as many blanks, backed over.
const std::string kErased = std::string(11, ' ') + kBackspaces;
// The line of its own: the field after the program's name, the cursor
// returned to the line's start; erased by blanks over both.
const std::string kOwnLine = "\rkorvo: ";
const std::string kOwnLineErased = std::string("\r").append(7 + 11, ' ').append("\r");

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
// the last one erased, then the result, ending the line without blanks.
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
        if (s.literal(kErased) && s.literal(" ->") && s.run(" ", 1, SIZE_MAX) && s.run(kDigits, 1, SIZE_MAX) &&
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
    // over the last, then the last erased and the result.
    ASSERT_TRUE(lineShowsProgressInPlace(c.out)) << c.out;

    // Testing silences standard output: the field has a line of its own on
    // standard error, erased before the result.
    RunResult t = runOnTerminal(dir.path(), {"--test", "a.kv"});
    EXPECT_EQ(t.code, 0);
    EXPECT_NE(t.out.find(kOwnLine), std::string::npos) << t.out;
    EXPECT_NE(t.out.find(kOwnLineErased + "a.kv: 1 file, 600"), std::string::npos) << t.out;
}

// `korvo ... > log` on a terminal: the progress shows on standard error, on a
// line of its own that is erased at the end, and the log holds the per-file
// lines alone, for creating and for extracting alike.
TEST(ProgressDisplay, HasALineOfItsOwnWhenStandardOutputIsRedirected) {
    TempDir dir;
    writeFile(dir / "f.tar", longText());
    TempDir out;
    struct Run {
        fs::path directory;
        std::vector<std::string> args;
        const char* result;
    };
    const Run runs[] = {
        {dir.path(), {"-3", "a.kv", "f.tar"}, " -> "},
        {out.path(), {(dir / "a.kv").string()}, "extracted\n"},
    };
    const std::string lineStart = std::to_string(fs::file_size(dir / "f.tar")) + "\tf.tar: ";
    for (const Run& r : runs) {
        const fs::path log = dir / "log";
        RunResult c = runOnTerminal(r.directory, r.args, TerminalSetup{log, "", ""});
        ASSERT_EQ(c.code, 0) << c.out;
        const std::size_t last = c.out.rfind(kOwnLine);
        ASSERT_NE(last, std::string::npos) << c.out;
        LineScan s(c.out, last + kOwnLine.size());
        EXPECT_TRUE(s.run(" ", 0, 2) && s.run(kDigits, 1, 3) && s.literal("%")) << c.out;
        // Erased after the last field, and no line of anything else on the
        // terminal.
        EXPECT_EQ(c.out.substr(c.out.size() - kOwnLineErased.size()), kOwnLineErased) << c.out;
        EXPECT_EQ(c.out.find('\n'), std::string::npos) << c.out;
        const std::string written = readFile(log);
        EXPECT_EQ(written.find_first_of("\b\r"), std::string::npos) << written;
        EXPECT_EQ(written.find(" \n"), std::string::npos) << written;
        EXPECT_EQ(written.substr(0, lineStart.size()), lineStart) << written;
        EXPECT_NE(written.find(r.result), std::string::npos) << written;
    }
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
