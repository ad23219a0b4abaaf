/*
 * Checks how names are resolved below an open directory without leaving it: which names count as
 * staying below, how parents are opened or made, how files are opened, created and renamed, and
 * how made parents are taken back. The fixture builds a new tree for each test and opens work/ as
 * the handle the lookups start from. outside/ holds one file, so a link that was followed shows as
 * a wrong status or a changed listing. Cases of one test share the tree, so what one makes is
 * there for the next unless the test removes it.
 */
#include "platform/DirectoryHandle.hpp"

#include "platform/CreatedDirectories.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace korvo {
namespace {

namespace fs = std::filesystem;

// Only a component that is exactly ".." is refused, so "..a" and "..." pass, while "a/.." fails
// even though it would lead back to the start. The last string has six bytes, with the NUL as its
// fifth.
TEST(StaysBelow, RelativeNamesWithoutParentComponents) {
    const std::pair<const char*, bool> cases[] = {
        {"a", true},      {"a/b", true},     {"./a", true},     {"a..b", true},   {"..a", true},
        {"a/..b/c", true}, {"...", true},     {"", false},       {"/a", false},    {"..", false},
        {"../a", false},  {"a/../b", false}, {"a/..", false},   {"a/b/..", false}, {"//a", false},
        {"./../a", false}};
    for (auto [name, below] : cases) EXPECT_EQ(staysBelow(name), below) << '"' << name << '"';
    // A NUL byte would make the opened name ("a/..") differ from the checked one.
    EXPECT_FALSE(staysBelow(std::string("a/..\0b", 6)));
}

// A scratch tree: work/ is the directory names are resolved in, outside/ a
// directory beside it that nothing may reach.
class DirectoryHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "work" / "real");
        fs::create_directories(root_ / "outside");
        std::ofstream(root_ / "work" / "plain") << "plain";
        std::ofstream(root_ / "work" / "real" / "inner") << "inner";
        std::ofstream(root_ / "outside" / "secret") << "secret";
        fs::create_directory_symlink(root_ / "outside", root_ / "work" / "link");
        fs::create_symlink(root_ / "outside" / "secret", root_ / "work" / "file-link");
        // Creating a file through this link would make outside/none, which outsideEntries would
        // then list.
        fs::create_symlink(root_ / "outside" / "none", root_ / "work" / "dangling");
        // Opening a FIFO for reading normally waits for a writer, so an open that did not allow
        // for this would hang the test.
        ASSERT_EQ(::mkfifo((root_ / "work" / "fifo").c_str(), 0600), 0);
        work_ = DirectoryHandle::open((root_ / "work").string());
        ASSERT_TRUE(work_.isOpen());
    }

    std::vector<std::string> outsideEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root_ / "outside")) names.push_back(e.path().filename().string());
        return names;
    }

    // Declared before work_, so it is built first and outlives the handle opened inside it.
    testing::TempDir root_{"korvo-dir"};
    DirectoryHandle work_;
};

TEST_F(DirectoryHandleTest, ParentsResolveBelowAndNeverThroughLinks) {
    struct Case {
        std::string name;
        bool create;
        PathStatus status;
        std::string leaf;
    };
    // The expected leaf is compared only where the status is Ok. "../x" followed by a NUL breaks
    // two rules and shows that HoldsNul comes before Outside. The cases with create set show that
    // making parents stops at a link and at a plain file.
    const std::vector<Case> cases{
        {"plain", false, PathStatus::Ok, "plain"},
        {"real/inner", false, PathStatus::Ok, "inner"},
        {"./real//inner", false, PathStatus::Ok, "inner"},
        {"new/deeper/file", true, PathStatus::Ok, "file"},
        {"absent/file", false, PathStatus::Missing, ""},
        {"link/secret", false, PathStatus::SymbolicLink, ""},
        {"link/new/file", true, PathStatus::SymbolicLink, ""},
        {"plain/file", true, PathStatus::NotDirectory, ""},
        {"../outside/secret", false, PathStatus::Outside, ""},
        {"real/../../outside/secret", false, PathStatus::Outside, ""},
        {"/etc/passwd", false, PathStatus::Outside, ""},
        {"", false, PathStatus::Outside, ""},
        {std::string("real\0/x", 7), false, PathStatus::HoldsNul, ""},
        {std::string("../x\0", 5), false, PathStatus::HoldsNul, ""},
        {"real/", false, PathStatus::NotRegular, ""},
    };
    for (const Case& c : cases) {
        DirectoryHandle parent;
        std::string leaf;
        EXPECT_EQ(work_.openParent(c.name, c.create, parent, leaf), c.status) << c.name;
        if (c.status == PathStatus::Ok) {
            EXPECT_EQ(leaf, c.leaf) << c.name;
            EXPECT_TRUE(parent.isOpen()) << c.name;
        }
    }
    EXPECT_TRUE(fs::is_directory(root_ / "work" / "new" / "deeper"));
    EXPECT_EQ(outsideEntries(), std::vector<std::string>{"secret"});
}

TEST_F(DirectoryHandleTest, FilesOpenForReadingOnlyWhenRegularAndNotLinks) {
    struct Case {
        std::string leaf;
        PathStatus status;
    };
    // Links are judged by themselves, not by their targets: file-link leads to a regular file and
    // dangling to nothing, yet both give SymbolicLink.
    for (const Case& c : {Case{"plain", PathStatus::Ok}, Case{"file-link", PathStatus::SymbolicLink},
                          Case{"dangling", PathStatus::SymbolicLink}, Case{"real", PathStatus::NotRegular},
                          Case{"fifo", PathStatus::NotRegular}, Case{"absent", PathStatus::Missing}}) {
        File file;
        EXPECT_EQ(work_.openFile(c.leaf, file), c.status) << c.leaf;
        EXPECT_EQ(file.isOpen(), c.status == PathStatus::Ok) << c.leaf;
    }
    File file;
    ASSERT_EQ(work_.openFile("plain", file), PathStatus::Ok);
    EXPECT_EQ(file.getByte(), 'p');
}

TEST_F(DirectoryHandleTest, CreationIsExclusiveAndRenamingNeverReplaces) {
    File file;
    EXPECT_EQ(work_.createFile("plain", file), PathStatus::Exists);
    EXPECT_EQ(work_.createFile("dangling", file), PathStatus::Exists);
    EXPECT_EQ(outsideEntries(), std::vector<std::string>{"secret"}) << "a dangling link is never followed";

    std::string first, second;
    File a, b;
    ASSERT_EQ(work_.createTemporaryBeside("target", first, a), PathStatus::Ok);
    ASSERT_EQ(work_.createTemporaryBeside("target", second, b), PathStatus::Ok);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind("target.korvo-", 0), 0u) << first;
    a.writeText("new");
    // Closed before the rename so that the text is in the file when a separate stream reads it.
    ASSERT_TRUE(a.close());

    EXPECT_EQ(work_.renameNoReplace(first, "plain"), PathStatus::Exists);
    EXPECT_TRUE(fs::exists(root_ / "work" / first));
    std::ifstream kept(root_ / "work" / "plain");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "plain");

    // The refused rename left its source in place, so the same temporary file can now take a free
    // name.
    EXPECT_EQ(work_.renameNoReplace(first, "target"), PathStatus::Ok);
    EXPECT_FALSE(fs::exists(root_ / "work" / first));
    std::ifstream renamed(root_ / "work" / "target");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(renamed), {}), "new");

    EXPECT_TRUE(work_.removeFile(second));
    EXPECT_FALSE(fs::exists(root_ / "work" / second));

    // The path form, for an archive named on the command line.
    EXPECT_EQ(renameNoReplace((root_ / "work" / "target").string(), (root_ / "work" / "plain").string()),
              PathStatus::Exists);
    EXPECT_EQ(renameNoReplace((root_ / "work" / "target").string(), (root_ / "work" / "moved").string()),
              PathStatus::Ok);
}

// A long name still gets a temporary file beside it within the name limit.
TEST_F(DirectoryHandleTest, TemporaryNameOfALongLeafFitsTheLimit) {
    // 250 letters plus ".korvo-" already make 257 bytes, before the part that tells two
    // temporaries apart, so the leaf has to be shortened to fit 255.
    std::string name, leaf(250, 'n');
    File file;
    ASSERT_EQ(work_.createTemporaryBeside(leaf, name, file), PathStatus::Ok);
    EXPECT_LE(name.size(), 255u);
}

// The parents made for a name are recorded, outermost first; taking them
// back removes only those still empty and still the ones made, deepest
// first, and stops at the first that stays.
TEST_F(DirectoryHandleTest, MadeParentsAreRemovedOnlyWhileEmptyAndTheirOwn) {
    struct Case {
        std::string label;
        std::string name;
        std::string occupied;  // made to hold a file before removal ("": none)
        std::string replaced;  // removed and made again by someone else ("": none)
        std::vector<std::string> left;  // what is left of a/, below work/
    };
    // In MiddleHoldsAFile c goes, then b holds a file and stops the removal, so a stays as well.
    // In DeepestTakenOverMeanwhile the first directory tried is no longer the one made, so nothing
    // goes. In ExistingParentStays only real/b was made, so real is left.
    const std::vector<Case> cases{
        {"AllEmpty", "a/b/c/f", "", "", {}},
        {"MiddleHoldsAFile", "a/b/c/f", "a/b/other", "", {"a", "a/b", "a/b/other"}},
        {"DeepestTakenOverMeanwhile", "a/b/c/f", "", "a/b/c", {"a", "a/b", "a/b/c"}},
        {"ExistingParentStays", "real/b/f", "", "", {}},
    };
    for (const Case& c : cases) {
        CreatedDirectories made;
        DirectoryHandle parent;
        std::string leaf;
        ASSERT_EQ(work_.openParent(c.name, true, parent, leaf, &made), PathStatus::Ok) << c.label;
        if (!c.occupied.empty()) std::ofstream(root_ / "work" / c.occupied) << "x";
        if (!c.replaced.empty()) {
            fs::remove(root_ / "work" / c.replaced);
            fs::create_directory(root_ / "work" / c.replaced);
        }
        made.removeEmpty();
        std::vector<std::string> left;
        if (fs::exists(root_ / "work" / "a")) {
            // The iterator does not yield the directory it starts from, so a is added by hand.
            left.push_back("a");
            for (const auto& e : fs::recursive_directory_iterator(root_ / "work" / "a"))
                left.push_back(fs::relative(e.path(), root_ / "work").string());
        }
        // Directory iteration has no specified order, and the expected lists are sorted.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left) << c.label;
        EXPECT_TRUE(fs::is_directory(root_ / "work" / "real")) << c.label;
        EXPECT_FALSE(fs::exists(root_ / "work" / "real" / "b")) << c.label;
        // The next case has to make a/ itself, because a parent that already exists is not among
        // those taken back.
        fs::remove_all(root_ / "work" / "a");
    }
}

}  // namespace
}  // namespace korvo
