// The directory walk of a new archive: every file it finds keeps where it
// was found below the named directory and which file it was, so that it is
// opened only there; links inside are neither followed nor kept, and names
// given as files are kept as given.
#include "archive/NameList.hpp"

#include "RecordingArchiveReporter.hpp"

#include <gtest/gtest.h>

#include "support/TempDir.hpp"
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korvo {
namespace {

namespace fs = std::filesystem;

TEST(NameList, WalkedFilesKeepWhereAndWhichFileTheyWere) {
    const testing::TempDir scratch("korvo-walk");
    const fs::path root = scratch.path();
    fs::create_directories(root / "d" / "sub");
    fs::create_directories(root / "outside");
    std::ofstream(root / "d" / "a") << "a";
    std::ofstream(root / "d" / "sub" / "b") << "b";
    std::ofstream(root / "outside" / "secret") << "secret";
    std::ofstream(root / "given") << "given";
    fs::create_directory_symlink(root / "outside", root / "d" / "linked-dir");
    fs::create_symlink(root / "outside" / "secret", root / "d" / "linked-file");
    const std::string named = (root / "d").string() + "/";

    testing::RecordingArchiveReporter report;
    const ExpandedNames expanded = expandDirectories({named, (root / "given").string()}, report);
    EXPECT_FALSE(expanded.leftOut);
    struct Expected {
        std::string path;
        std::string below;  // empty: not walked
    };
    const std::vector<Expected> expected{
        {named + "a", "a"}, {named + "sub/b", "sub/b"}, {(root / "given").string(), ""}};
    ASSERT_EQ(expanded.inputs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const InputName& input = expanded.inputs[i];
        EXPECT_EQ(input.path, expected[i].path);
        ASSERT_EQ(input.walked.has_value(), !expected[i].below.empty()) << input.path;
        if (!input.walked) continue;
        EXPECT_EQ(input.walked->directory, named);
        EXPECT_EQ(input.walked->below, expected[i].below);
        struct stat info;
        ASSERT_EQ(::lstat(input.path.c_str(), &info), 0);
        EXPECT_EQ(input.walked->device, static_cast<std::uint64_t>(info.st_dev)) << input.path;
        EXPECT_EQ(input.walked->inode, static_cast<std::uint64_t>(info.st_ino)) << input.path;
    }
}

}  // namespace
}  // namespace korvo
