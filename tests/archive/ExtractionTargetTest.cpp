// Extraction targets: names resolve below the extraction directory only, and
// a file takes its stored name only when it is committed.
#include "archive/ExtractionTarget.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace korvo {
namespace {

namespace fs = std::filesystem;

// The registry a run's caller passes down: what is registered now, by ticket.
class RecordedPendingFiles final : public PendingFiles {
public:
    // The ticket is the new entry's index, so 0 is the first one given out.
    int track(int directoryFd, const std::string& leaf) override {
        files_.push_back({directoryFd, leaf, true});
        return static_cast<int>(files_.size() - 1);
    }
    // Only clears the mark: erasing the entry would shift later ones and make their tickets point
    // at the wrong file. A ticket that was never given out throws from at().
    void forget(int ticket) override { files_.at(static_cast<std::size_t>(ticket)).live = false; }
    std::size_t live() const {
        return static_cast<std::size_t>(std::count_if(files_.begin(), files_.end(), [](const Entry& e) { return e.live; }));
    }
    // What a signal's handler does with them.
    void removeLive() const {
        // Names are resolved against the stored descriptor, so it must still be open here; it is
        // borrowed, not duplicated. The entries stay marked live afterwards.
        for (const Entry& e : files_)
            if (e.live) ::unlinkat(e.directoryFd, e.leaf.c_str(), 0);
    }

private:
    struct Entry {
        int directoryFd;
        std::string leaf;
        bool live;
    };
    // Grows with each tracked file and never shrinks, which keeps a ticket valid as an index.
    std::vector<Entry> files_;
};

class ExtractionTargetTest : public ::testing::Test {
protected:
    // Builds work/ as the extraction directory, with one regular file and two links that lead to
    // outside/. Anything reached or written through those links would therefore land beside work/,
    // where a test can notice it.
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
        // The iterator lists a directory link but does not descend into it by default, so "link"
        // appears without "link/secret". Sorting is needed because directory order is unspecified.
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(root_ / "work"))
            names.push_back(e.path().lexically_relative(root_ / "work").string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
    // proves that the file exists.
    std::string read(const fs::path& path) const {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared before work_, so it is destroyed after it: the directory handle is gone before the
    // temporary directory is.
    testing::TempDir root_{"korvo-target"};
    DirectoryHandle work_;
    RecordedPendingFiles pending_;
};

// A link is refused both as the last component ("file-link") and on the way ("link/secret"),
// although both targets exist. A missing name is told apart from a directory, and a climbing or
// absolute name counts as outside.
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
        // A fresh File for each case, so that isOpen() cannot reflect an earlier success.
        File file;
        EXPECT_EQ(openExistingEntry(work_, c.name, file), c.status) << c.name;
        EXPECT_EQ(file.isOpen(), c.status == PathStatus::Ok) << c.name;
    }
}

TEST_F(ExtractionTargetTest, CommittedFileTakesItsNameAndOnlyThen) {
    ExtractionTarget target(pending_);
    // Neither new/ nor new/sub/ exists yet; create() has to make both.
    ASSERT_EQ(target.create(work_, "new/sub/file"), PathStatus::Ok);
    target.file().writeText("content");
    // While it is written, the stored name does not exist.
    EXPECT_FALSE(fs::exists(root_ / "work" / "new" / "sub" / "file"));
    ASSERT_EQ(target.commit(), PathStatus::Ok);
    EXPECT_EQ(read(root_ / "work" / "new" / "sub" / "file"), "content");
    // The full listing also shows that no temporary name is left beside the committed file.
    EXPECT_EQ(workTree(), (std::vector<std::string>{"dir", "dir/old", "file-link", "link", "new", "new/sub",
                                                     "new/sub/file"}));
}

TEST_F(ExtractionTargetTest, DiscardedOrAbandonedFilesLeaveNothing) {
    const std::vector<std::string> before = workTree();
    {
        ExtractionTarget target(pending_);
        ASSERT_EQ(target.create(work_, "dir/partial"), PathStatus::Ok);
        target.file().writeText("half");
        target.discard();
    }
    {
        // No discard() here: leaving the scope must clean up just as the explicit call does above.
        ExtractionTarget target(pending_);
        ASSERT_EQ(target.create(work_, "dir/abandoned"), PathStatus::Ok);
        target.file().writeText("half");
    }
    EXPECT_EQ(workTree(), before);
}

TEST_F(ExtractionTargetTest, NeverReplacesWhatAppearedMeanwhile) {
    ExtractionTarget target(pending_);
    ASSERT_EQ(target.create(work_, "dir/raced"), PathStatus::Ok);
    target.file().writeText("ours");
    // The competing file appears after create() succeeded, so only commit() can notice it; a plain
    // rename would silently replace it.
    std::ofstream(root_ / "work" / "dir" / "raced") << "theirs";
    EXPECT_EQ(target.commit(), PathStatus::Exists);
    EXPECT_EQ(read(root_ / "work" / "dir" / "raced"), "theirs");
    // Checked while target is still in scope, so the failed commit itself must have removed the
    // temporary file, without waiting for the destructor.
    EXPECT_EQ(workTree(), (std::vector<std::string>{"dir", "dir/old", "dir/raced", "file-link", "link"}));
}

// Creation walks the parent components, so a link to a directory, a link to a file and a regular
// file in that place each stop it, with NotDirectory kept for the regular file.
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
        ExtractionTarget target(pending_);
        EXPECT_EQ(target.create(work_, c.name), c.status) << c.name;
    }
    // Compares the whole listing of outside/, so a stray temporary file there would fail the test
    // as well as a planted name.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(root_ / "outside"), {}),
              std::vector<fs::path>{root_ / "outside" / "secret"});
}

TEST_F(ExtractionTargetTest, PendingFilesAreRemovedAsASignalWould) {
    ExtractionTarget target(pending_);
    ASSERT_EQ(target.create(work_, "dir/interrupted"), PathStatus::Ok);
    target.file().writeText("half");
    // Pushes the buffered text out first, so the file being removed is one already written to.
    target.file().flush();
    EXPECT_EQ(pending_.live(), 1u);
    // Runs while target still holds the file open. The listing that follows shows that the tracked
    // directory and leaf really name the temporary file, and that it is the only trace of the
    // extraction.
    pending_.removeLive();
    EXPECT_EQ(workTree(), (std::vector<std::string>{"dir", "dir/old", "file-link", "link"}));
}

// The temporary file is registered exactly while it exists: a committed or
// discarded one is forgotten, so a later signal cannot remove a file that
// has taken its stored name (or another file that took the temporary name).
TEST_F(ExtractionTargetTest, ForgetsItsTemporaryFileOnceCommittedOrDiscarded) {
    {
        // One target serves three files in turn, so commit() and discard() must each leave it
        // ready for another create(). The third file is left open for the destructor, which has to
        // forget it too.
        ExtractionTarget target(pending_);
        ASSERT_EQ(target.create(work_, "dir/kept"), PathStatus::Ok);
        ASSERT_EQ(target.commit(), PathStatus::Ok);
        EXPECT_EQ(pending_.live(), 0u);
        ASSERT_EQ(target.create(work_, "dir/dropped"), PathStatus::Ok);
        EXPECT_EQ(pending_.live(), 1u);
        target.discard();
        EXPECT_EQ(pending_.live(), 0u);
        ASSERT_EQ(target.create(work_, "dir/abandoned"), PathStatus::Ok);
    }
    EXPECT_EQ(pending_.live(), 0u);
    // Of the three names only the committed one remains.
    EXPECT_EQ(workTree(), (std::vector<std::string>{"dir", "dir/kept", "dir/old", "file-link", "link"}));
}

}  // namespace
}  // namespace korvo
