// The process's table of pending files: runs in several threads register at
// once without losing a file, a forgotten file stays, and the ticket of a
// file already removed never forgets the file that took its slot since.
#include "cli/PendingFileTable.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "CliHelper.hpp"

namespace korvo::cli {
namespace {

std::string fileIn(const TempDir& dir, const std::string& name) {
    writeFile(dir / name, "pending");
    return (dir / name).string();
}

TEST(PendingFileTable, RunsInThreadsRegisterAtOnceAndASignalRemovesEveryFile) {
    TempDir dir;
    constexpr int kThreads = 8;
    std::vector<std::string> paths;
    for (char name = 'a'; name < 'a' + kThreads; ++name) paths.push_back(fileIn(dir, std::string(1, name)));
    PendingFileTable table;
    std::vector<int> tickets(kThreads, -1);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
            }
            // Claims and frees a slot over and over, then keeps one.
            const std::string other = paths[i] + ".none";
            for (int k = 0; k < 200; ++k) table.forget(table.track(AT_FDCWD, other));
            tickets[i] = table.track(AT_FDCWD, paths[i]);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i) EXPECT_GE(tickets[i], 0) << i;
    removePendingFiles();
    EXPECT_TRUE(entriesOf(dir.path()).empty()) << "a file registered at the same moment as another was lost";
    for (const int ticket : tickets) table.forget(ticket);
}

TEST(PendingFileTable, ForgottenFilesStayAndStaleTicketsForgetNothing) {
    TempDir dir;
    PendingFileTable table;
    const int forgotten = table.track(AT_FDCWD, fileIn(dir, "forgotten"));
    table.forget(forgotten);
    const int removed = table.track(AT_FDCWD, fileIn(dir, "removed"));
    removePendingFiles();
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"forgotten"});
    // The removed file's slot is free again; whoever takes it next keeps it
    // when the old ticket is forgotten.
    const int later = table.track(AT_FDCWD, fileIn(dir, "later"));
    ASSERT_GE(later, 0);
    table.forget(removed);
    removePendingFiles();
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"forgotten"});
    table.forget(later);
}

TEST(PendingFileTable, ANameTooLongOrAFullTableIsNotRegistered) {
    TempDir dir;
    PendingFileTable table;
    EXPECT_EQ(table.track(AT_FDCWD, std::string(PATH_MAX, 'x')), -1);
    std::vector<int> tickets;
    for (int ticket; (ticket = table.track(AT_FDCWD, (dir / "x").string())) >= 0;) {
        tickets.push_back(ticket);
        ASSERT_LT(tickets.size(), 1000u) << "the table never fills";
    }
    EXPECT_FALSE(tickets.empty());
    // A freed slot is taken again.
    table.forget(tickets.back());
    tickets.back() = table.track(AT_FDCWD, (dir / "x").string());
    EXPECT_GE(tickets.back(), 0);
    for (const int ticket : tickets) table.forget(ticket);
}

}  // namespace
}  // namespace korvo::cli
