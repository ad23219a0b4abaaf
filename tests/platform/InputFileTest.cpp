// Inputs found by a directory walk are opened only where the walk saw them:
// a link at any component below the named directory, or another file at the
// path, is a change, never a file read through it.
#include "platform/InputFile.hpp"

#include <gtest/gtest.h>

#include "support/TempDir.hpp"
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace korvo {
namespace {

namespace fs = std::filesystem;

// The loop ends at the first negative value from getByte, so a zero byte is kept as content.
std::string contentOf(File& file) {
    std::string text;
    for (int c = file.getByte(); c >= 0; c = file.getByte()) text.push_back(static_cast<char>(c));
    return text;
}

// One row of the table: the change runs after the walk's record is taken and before the file is
// opened.
struct WalkedCase {
    std::string label;
    // What happens to the tree after the walk saw named/sub/f (root is the scratch directory).
    std::function<void(const fs::path& root)> change;
    InputStatus status;
    // Compared only when the status is Failed; the 0 in the other rows is not checked.
    int error;  // errno for Failed
};

// googletest finds this by argument-dependent lookup and prints the label for a failing row
// instead of the raw bytes of the struct.
void PrintTo(const WalkedCase& c, std::ostream* os) { *os << c.label; }

class WalkedInput : public ::testing::TestWithParam<WalkedCase> {};

// Builds the tree, records the identity of named/sub/f as a walk would, applies the row's change,
// then opens by that record. Each row has its own scratch directory, so changes do not add up.
TEST_P(WalkedInput, OpensOnlyTheFileTheWalkSaw) {
    const WalkedCase& c = GetParam();
    const testing::TempDir scratch("korvo-input");
    const fs::path root = scratch.path();
    fs::create_directories(root / "named" / "sub");
    fs::create_directories(root / "outside");
    std::ofstream(root / "named" / "sub" / "f") << "walked";
    // Six bytes, as "walked" is, so the size alone could not tell the two files apart; the content
    // check does.
    std::ofstream(root / "outside" / "f") << "SECRET";
    fs::create_directory_symlink(root / "named", root / "named-link");
    struct stat seen;
    // lstat takes the identity of the entry itself and would not follow a link.
    ASSERT_EQ(::lstat((root / "named" / "sub" / "f").c_str(), &seen), 0);
    // The named directory is given through its link, while the part below it stays a separate
    // relative path.
    const WalkedFile walked{(root / "named-link").string(), "sub/f", static_cast<std::uint64_t>(seen.st_dev),
                            static_cast<std::uint64_t>(seen.st_ino)};

    c.change(root);
    File file;
    std::int64_t size = -1;
    // Cleared so that an error left by the setup cannot pass for one from the open.
    errno = 0;
    const InputStatus status = openWalkedFile(walked, file, size);
    // Saved at once, since the expectations below may make calls that overwrite errno.
    const int error = errno;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(file.isOpen(), c.status == InputStatus::Ok);
    if (c.status == InputStatus::Ok) {
        // The size starts at -1, so a successful open that leaves it unset fails here.
        EXPECT_EQ(size, 6);
        EXPECT_EQ(contentOf(file), "walked");
    }
    if (c.status == InputStatus::Failed) {
        EXPECT_EQ(error, c.error);
    }
}

// Each label becomes part of a test name, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    InputFile, WalkedInput,
    ::testing::Values(
        // The named directory is reached through a link: the user's choice.
        WalkedCase{"Unchanged", [](const fs::path&) {}, InputStatus::Ok, 0},
        WalkedCase{"FileSwappedForALink",
                   [](const fs::path& root) {
                       fs::remove(root / "named" / "sub" / "f");
                       fs::create_symlink(root / "outside" / "f", root / "named" / "sub" / "f");
                   },
                   InputStatus::Changed, 0},
        WalkedCase{"DirectorySwappedForALink",
                   [](const fs::path& root) {
                       // The directory is moved, not deleted, and outside has an f too, so the
                       // path still leads to a regular file, but through a link.
                       fs::rename(root / "named" / "sub", root / "moved");
                       fs::create_directory_symlink(root / "outside", root / "named" / "sub");
                   },
                   InputStatus::Changed, 0},
        WalkedCase{"DirectorySwappedForAFile",
                   [](const fs::path& root) {
                       // A plain file now stands where a directory was; Changed is expected, not
                       // Failed with an errno.
                       fs::rename(root / "named" / "sub", root / "moved");
                       std::ofstream(root / "named" / "sub") << "plain";
                   },
                   InputStatus::Changed, 0},
        WalkedCase{"FileReplacedByAHardLink",
                   [](const fs::path& root) {
                       // No link is there to notice: f is a regular file on the same device, and
                       // only its inode number differs from the recorded one.
                       fs::remove(root / "named" / "sub" / "f");
                       fs::create_hard_link(root / "outside" / "f", root / "named" / "sub" / "f");
                   },
                   InputStatus::Changed, 0},
        WalkedCase{"NamedDirectoryReplacedByACopy",
                   [](const fs::path& root) {
                       // Names and bytes match the walked tree. The original lives on under moved,
                       // so its inode number cannot be reused for the new f.
                       fs::rename(root / "named", root / "moved");
                       fs::create_directories(root / "named" / "sub");
                       std::ofstream(root / "named" / "sub" / "f") << "walked";
                   },
                   InputStatus::Changed, 0},
        WalkedCase{"FileReplacedByAFifo",
                   [](const fs::path& root) {
                       // A plain blocking open of a FIFO for reading waits for a writer, and none
                       // comes here, so such an open would hang the test.
                       fs::remove(root / "named" / "sub" / "f");
                       ::mkfifo((root / "named" / "sub" / "f").c_str(), 0600);
                   },
                   InputStatus::NotRegular, 0},
        WalkedCase{"FileRemoved", [](const fs::path& root) { fs::remove(root / "named" / "sub" / "f"); },
                   InputStatus::Failed, ENOENT},
        WalkedCase{"DirectoryRemoved", [](const fs::path& root) { fs::remove_all(root / "named" / "sub"); },
                   InputStatus::Failed, ENOENT}),
    [](const ::testing::TestParamInfo<WalkedCase>& info) { return info.param.label; });

}  // namespace
}  // namespace korvo
