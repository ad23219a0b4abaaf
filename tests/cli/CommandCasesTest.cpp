// Command lines as data: every tests/cli/cases/<group>/<case>.sh is run by
// bash in an empty directory of its own, with `korvo` (the built program) on
// PATH, and what it prints and its exit status are compared with the files
// beside it:
//
//   <case>.stdout, <case>.stderr  the exact bytes expected (absent: empty)
//   <case>.stdout.glob, .stderr.glob  the same, where '*' stands for any run
//                                  of characters within one line
//   <case>.exit                   the exit status (absent: 0)
//
// KORVO_UPDATE_CASES=1 rewrites the exact expectations (never the .glob
// ones) from what the cases print now: review the diff before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

const fs::path kCases = fs::path(KORVO_SOURCE_DIR) / "tests" / "cli" / "cases";

std::vector<std::string> allCases() {
    std::vector<std::string> cases;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(kCases, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() == ".sh") cases.push_back(fs::relative(it->path(), kCases).replace_extension().string());
    }
    std::sort(cases.begin(), cases.end());
    return cases;
}

// '*' matches any run of characters other than a line feed.
bool globMatches(const std::string& pattern, const std::string& text) {
    std::size_t p = 0, t = 0, star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos && text[resume] != '\n') {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool updating() {
    const char* update = std::getenv("KORVO_UPDATE_CASES");
    return update && std::string(update) == "1";
}

// Compares one stream with <case>.<stream> or <case>.<stream>.glob.
void expectStream(const fs::path& base, const std::string& stream, const std::string& actual) {
    const fs::path exact = base.string() + "." + stream;
    const fs::path glob = base.string() + "." + stream + ".glob";
    if (fs::exists(glob)) {
        EXPECT_TRUE(globMatches(readFile(glob), actual)) << stream << " does not match " << glob.filename().string()
                                                         << ":\n" << actual;
        return;
    }
    if (updating()) {
        if (actual.empty()) fs::remove(exact);
        else writeFile(exact, actual);
        return;
    }
    const std::string expected = fs::exists(exact) ? readFile(exact) : std::string();
    EXPECT_EQ(actual, expected) << stream;
}

class CommandCase : public ::testing::TestWithParam<std::string> {};

TEST_P(CommandCase, PrintsAndExitsAsExpected) {
    const fs::path base = kCases / GetParam();
    TempDir dir;
    const fs::path bin = dir.sub("bin");
    fs::create_symlink(KORVO_BINARY, bin / "korvo");
    const fs::path work = dir.sub("work");
    const std::string command = "cd '" + work.string() + "' && PATH='" + bin.string() +
                                "':\"$PATH\" bash -e '" + base.string() + ".sh'";
    RunResult r = testing::runShell(command);
    expectStream(base, "stdout", r.out);
    expectStream(base, "stderr", r.err);
    const fs::path exitFile = base.string() + ".exit";
    if (updating()) {
        if (r.code == 0) fs::remove(exitFile);
        else writeFile(exitFile, std::to_string(r.code) + "\n");
    } else {
        const int expected = fs::exists(exitFile) ? std::stoi(readFile(exitFile)) : 0;
        EXPECT_EQ(r.code, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandCase, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                             return name;
                         });

}  // namespace
}  // namespace korvo::cli
