// Extraction targets: names resolve below the extraction directory only, and
// a file takes its stored name only when it is committed.
#include "archive/ExtractionTarget.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace korvo {
namespace {

namespace fs = std::filesystem;

class ExtractionTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "work" / "dir");
        fs::create_directories(root_ / "outside");
        std::ofstream(root_ / "work" / "dir" / "old") << "old";
        std::ofstream(root_ / "outside" / "secret") << "secret";
        fs::create_directory_symlink(root_ / "outside", root_ / "work" / "link");
        fs::create_symlink(root_ / "outside" / "secret", root_ / "work" / "file-link");
        work_ = DirectoryHandle::open((root_ / "work").string());
        ASSERT_TRUE(work_.isOpen());
    }

    // Every name below work/, relative to it, in order.
    std::vector<std::string> workTree() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(root_ / "work"))
            names.push_back(e.path().lexically_relative(root_ / "work").string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string read(const fs::path& path) const {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing::TempDir root_{"korvo-target"};
    DirectoryHandle work_;
};

TEST_F(ExtractionTargetTest, ExistingEntriesOpenOnlyBelowAndNeverThroughLinks) {
    const struct {
        std::string name;
        PathStatus status;
    } cases[] = {
        {"dir/old", PathStatus::Ok},
        {"dir/none", PathStatus::Missing},
        {"none/deeper", PathStatus::Missing},
        {"dir", PathStatus::NotRegular},
        {"file-link", PathStatus::SymbolicLink},
        {"link/secret", PathStatus::SymbolicLink},
        {"../outside/secret", PathStatus::Outside},
        {"/etc/passwd", PathStatus::Outside},
    };
    for (const auto& c : cases) {
        File file;
        EXPECT_EQ(openExistingEntry(work_, c.name, file), c.status) << c.name;
        EXPECT_EQ(file.isOpen(), c.status == PathStatus::Ok) << c.name;
    }
}

TEST_F(ExtractionTargetTest, CommittedFileTakesItsNameAndOnlyThen) {
    ExtractionTarget target;
    ASSERT_EQ(target.create(work_, "new/sub/file"), PathStatus::Ok);
    target.file().writeText("content");
    // While it is written, the stored name does not exist.
    EXPECT_FALSE(fs::exists(root_ / "work" / "new" / "sub" / "file"));
    ASSERT_EQ(target.commit(), PathStatus::Ok);
    EXPECT_EQ(read(root_ / "work" / "new" / "sub" / "file"), "content");
    EXPECT_EQ(workTree(), (std::vector<std::string>{"dir", "dir/old", "file-link", "link", "new", "new/sub",
                                                     "new/sub/file"}));
}

TEST_F(ExtractionTargetTest, DiscardedOrAbandonedFilesLeaveNothing) {
    const std::vector<std::string> before = workTree();
    {
        ExtractionTarget target;
        ASSERT_EQ(target.create(work_, "dir/partial"), PathStatus::Ok);
        target.file().writeText("half");
        target.discard();
    }
    {
        ExtractionTarget target;
        ASSERT_EQ(target.create(work_, "dir/abandoned"), PathStatus::Ok);
        target.file().writeText("half");
    }
    EXPECT_EQ(workTree(), before);
}

TEST_F(ExtractionTargetTest, NeverReplacesWhatAppearedMeanwhile) {
    ExtractionTarget target;
    ASSERT_EQ(target.create(work_, "dir/raced"), PathStatus::Ok);
    target.file().writeText("ours");
    std::ofstream(root_ / "work" / "dir" / "raced") << "theirs";
    EXPECT_EQ(target.commit(), PathStatus::Exists);
    EXPECT_EQ(read(root_ / "work" / "dir" / "raced"), "theirs");
    EXPECT_EQ(workTree(), (std::vector<std::string>{"dir", "dir/old", "dir/raced", "file-link", "link"}));
}

TEST_F(ExtractionTargetTest, RefusesLinksAndClimbing) {
    const struct {
        std::string name;
        PathStatus status;
    } cases[] = {
        {"link/planted", PathStatus::SymbolicLink},
        {"file-link/below", PathStatus::SymbolicLink},
        {"dir/old/below", PathStatus::NotDirectory},
        {"../outside/planted", PathStatus::Outside},
        {"/tmp/planted", PathStatus::Outside},
    };
    for (const auto& c : cases) {
        ExtractionTarget target;
        EXPECT_EQ(target.create(work_, c.name), c.status) << c.name;
    }
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(root_ / "outside"), {}),
              std::vector<fs::path>{root_ / "outside" / "secret"});
}

TEST_F(ExtractionTargetTest, PendingFilesAreRemovedAsASignalWould) {
    ExtractionTarget target;
    ASSERT_EQ(target.create(work_, "dir/interrupted"), PathStatus::Ok);
    target.file().writeText("half");
    target.file().flush();
    removePendingFiles();
    EXPECT_EQ(workTree(), (std::vector<std::string>{"dir", "dir/old", "file-link", "link"}));
}

}  // namespace
}  // namespace korvo
