// The installed layout: the program under lib/korvo with its dictionaries
// built in (no dictionary file installed), the link in bin, the manual page;
// the program started through the link writes the archive a copy of the
// program alone writes, and extracts it.
#include <cstdio>

#include "GeneratedText.hpp"
#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

// The exit status of `command`; what it wrote to standard error is passed on
// when it fails.
int runShell(const std::string& command) {
    const RunResult r = testing::runShell(command);
    if (r.code != 0) std::fputs(r.err.c_str(), stderr);
    return r.code;
}

TEST(Install, ProgramThroughTheLinkUsesItsBuiltInDictionaries) {
    TempDir dir;
    const fs::path root = dir / "stage";
    ASSERT_EQ(runShell("DESTDIR='" + root.string() + "' '" + KORVO_CMAKE_COMMAND + "' --install '" +
                       KORVO_BUILD_DIR + "' --prefix /usr >/dev/null"),
              0);
    const fs::path link = root / "usr" / "bin" / "korvo";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("../lib/korvo/korvo"));
    EXPECT_FALSE(fs::exists(root / "usr" / "lib" / "korvo" / "TextFilter"));
    EXPECT_TRUE(fs::exists(root / "usr" / "share" / "man" / "man1" / "korvo.1"));

    // The same text through the installed link and through a copy of the
    // program alone.
    const fs::path work = dir.sub("work");
    const std::string text = korvo::testing::wrappedProse();
    writeFile(work / "prose.txt", text);
    const fs::path bare = dir.sub("bare") / "korvo";
    fs::copy_file(root / "usr" / "lib" / "korvo" / "korvo", bare);
    fs::permissions(bare, fs::perms::owner_all);

    ASSERT_EQ(runShell("cd '" + work.string() + "' && '" + link.string() + "' -0 with.kv prose.txt >out1"), 0);
    ASSERT_EQ(runShell("cd '" + work.string() + "' && '" + bare.string() + "' -0 without.kv prose.txt >out2"),
              0);
    const std::string with = readFile(work / "out1");
    EXPECT_NE(with.find("(text)"), std::string::npos) << with;
    // The stream header, stored verbatim at level 0, names the dictionary.
    EXPECT_NE(readFile(work / "with.kv").find("\x02" "en"), std::string::npos);
    EXPECT_EQ(readFile(work / "with.kv"), readFile(work / "without.kv"));

    const fs::path out = dir.sub("out");
    ASSERT_EQ(runShell("cd '" + out.string() + "' && '" + link.string() + "' '" + (work / "with.kv").string() +
                       "' >/dev/null"),
              0);
    EXPECT_EQ(readFile(out / "prose.txt"), text);
}

}  // namespace
}  // namespace korvo::cli
