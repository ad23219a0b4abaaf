// The installed layout: the program and its dictionaries under lib/korvo, the
// link in bin, the manual page; the program started through the link still
// finds TextFilter/ beside its real path.
#include <cstdlib>

#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

int runShell(const std::string& command) { return std::system(command.c_str()); }

TEST(Install, ProgramThroughTheLinkFindsItsDictionaries) {
    const fs::path text = fs::path(KORVO_SHARED_DIR) / "corpus" / "canterbury" / "alice29.txt";
    if (!fs::exists(text)) GTEST_SKIP() << "corpus text not present";
    TempDir dir;
    const fs::path root = dir / "stage";
    ASSERT_EQ(runShell("DESTDIR='" + root.string() + "' '" + KORVO_CMAKE_COMMAND + "' --install '" +
                       KORVO_BUILD_DIR + "' --prefix /usr >/dev/null"),
              0);
    const fs::path link = root / "usr" / "bin" / "korvo";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("../lib/korvo/korvo"));
    EXPECT_TRUE(fs::exists(root / "usr" / "lib" / "korvo" / "TextFilter" / "tvx-en.dic"));
    EXPECT_TRUE(fs::exists(root / "usr" / "share" / "man" / "man1" / "korvo.1"));

    // The same text through the installed link and through a copy of the
    // program that has no dictionaries beside it.
    const fs::path work = dir.sub("work");
    fs::copy_file(text, work / "alice29.txt");
    const fs::path bare = dir.sub("bare") / "korvo";
    fs::copy_file(root / "usr" / "lib" / "korvo" / "korvo", bare);
    fs::permissions(bare, fs::perms::owner_all);

    ASSERT_EQ(runShell("cd '" + work.string() + "' && '" + link.string() + "' -1 with.kv alice29.txt >out1"), 0);
    ASSERT_EQ(runShell("cd '" + work.string() + "' && '" + bare.string() + "' -1 without.kv alice29.txt >out2"),
              0);
    const std::string with = readFile(work / "out1");
    EXPECT_NE(with.find("(text)"), std::string::npos) << with;
    EXPECT_LT(fs::file_size(work / "with.kv") + 2000, fs::file_size(work / "without.kv"))
        << "the dictionary should make the archive clearly smaller";

    const fs::path out = dir.sub("out");
    ASSERT_EQ(runShell("cd '" + out.string() + "' && '" + link.string() + "' '" + (work / "with.kv").string() +
                       "' >/dev/null"),
              0);
    EXPECT_EQ(readFile(out / "alice29.txt"), readFile(text));
}

}  // namespace
}  // namespace korvo::cli
