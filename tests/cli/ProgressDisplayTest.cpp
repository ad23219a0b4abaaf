// The progress display: only on a terminal (a pseudo-terminal here), in place
// at the end of the entry's line, silenced by --quiet; and the field it
// draws.
#include <regex>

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

TEST(ProgressDisplay, ShowsPercentageInPlaceOnATerminal) {
    TempDir dir;
    writeFile(dir / "f.tar", longText());
    RunResult c = runOnTerminal(dir.path(), {"-3", "a.kv", "f.tar"});
    ASSERT_EQ(c.code, 0) << c.out;
    // The entry's line starts, then fields of eleven characters, each drawn
    // over the last, then the result over the last field.
    const std::regex line("600[0-9]{3}\tf\\.tar: (-> [0-9]+ \\(text\\) )?(( {0,2}[0-9]{1,3}%( ~[ 0-9]{2}:[0-9]{2}| {7})"
                          "\b{11})+) -> +[0-9]+ +\r\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(c.out, match, line)) << c.out;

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
