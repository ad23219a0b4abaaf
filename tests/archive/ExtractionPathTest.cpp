// Where extraction may write: the name check and the creation of an output
// file below the current directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "archive/ExtractionPath.hpp"

namespace korvo {
namespace {

namespace fs = std::filesystem;

// Checks the name test on its own, then createExtractedFile against real files and links. The file
// cases run inside a new temporary directory made current, so relative names resolve there. They
// tell apart a refused path (Unsafe) from an attempt the system turned down (Failed, with errno
// telling why).
TEST(ExtractionPath, SafeRelativeNames) {
    const std::pair<const char*, bool> cases[] = {
        {"a", true},      {"a/b", true},     {"./a", true},     {"a..b", true},   {"..a", true},
        {"a/..b/c", true}, {"...", true},     {"", false},       {"/a", false},    {"..", false},
        {"../a", false},  {"a/../b", false}, {"a/..", false},   {"a/b/..", false}, {"//a", false},
        {"./../a", false}};
    // Only a whole ".." component counts: "a..b" and "..." pass, while "a/../b" is refused
    // although it would stay below the start.
    for (auto [name, safe] : cases) EXPECT_EQ(isSafeRelativeName(name), safe) << '"' << name << '"';
    // A NUL byte would make the opened name ("a/..") differ from the checked one.
    EXPECT_FALSE(isSafeRelativeName(std::string("a/..\0b", 6)));
}

// Runs each case in a fresh current directory.
class InFreshDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/korvo-extract-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Saved before the change of directory, so that TearDown can go back.
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Leaves the directory before deleting it.
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    fs::path dir_, previous_;
};

TEST_F(InFreshDirectory, CreatesMissingParents) {
    File out;
    ASSERT_EQ(createExtractedFile("d1/d2/f", out), ExtractionOpen::Created);
    out.putByte('x');
    // Closed before the size is checked, so that buffered bytes are in the file.
    ASSERT_TRUE(out.close());
    EXPECT_EQ(fs::file_size(dir_ / "d1" / "d2" / "f"), 1u);
}

TEST_F(InFreshDirectory, NeverReplacesAnExistingFile) {
    // The temporary stream closes at the end of the statement, so the three bytes are on disk
    // before the create.
    std::ofstream("f") << "old";
    File out;
    EXPECT_EQ(createExtractedFile("f", out), ExtractionOpen::Failed);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(out.isOpen());
    EXPECT_EQ(fs::file_size("f"), 3u);
}

TEST_F(InFreshDirectory, DoesNotFollowAFinalSymlink) {
    // The link dangles on purpose: following it would create "target", which the last check would
    // notice.
    fs::create_symlink(dir_ / "target", "f");
    File out;
    EXPECT_EQ(createExtractedFile("f", out), ExtractionOpen::Failed);
    EXPECT_FALSE(fs::exists(dir_ / "target"));
}

TEST_F(InFreshDirectory, RefusesAParentThatIsASymlink) {
    fs::create_directory("real");
    fs::create_directory_symlink(dir_ / "real", "link");
    File out;
    EXPECT_EQ(createExtractedFile("link/f", out), ExtractionOpen::Unsafe);
    // Here "sub" does not exist either; the link has to be refused before a directory is made
    // through it, or "real" would not stay empty.
    EXPECT_EQ(createExtractedFile("link/sub/f", out), ExtractionOpen::Unsafe);
    EXPECT_TRUE(fs::is_empty("real"));
}

TEST_F(InFreshDirectory, ParentThatIsAFileFails) {
    std::ofstream("plain") << "x";
    File out;
    // A plain file as parent is an ordinary failure, not an unsafe path.
    EXPECT_EQ(createExtractedFile("plain/f", out), ExtractionOpen::Failed);
    EXPECT_EQ(errno, ENOTDIR);
}

TEST_F(InFreshDirectory, UnsafeNamesCreateNothing) {
    File out;
    EXPECT_EQ(createExtractedFile("../escape", out), ExtractionOpen::Unsafe);
    EXPECT_EQ(createExtractedFile("/tmp/korvo-absolute-name", out), ExtractionOpen::Unsafe);
    // The name starts with a harmless "d", which shows that the whole name is judged before any
    // parent is created.
    EXPECT_EQ(createExtractedFile("d/../../escape", out), ExtractionOpen::Unsafe);
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape"));
    EXPECT_FALSE(fs::exists("d")) << "no parent is made for a refused name";
    EXPECT_FALSE(fs::exists("/tmp/korvo-absolute-name"));
}

}  // namespace
}  // namespace korvo
