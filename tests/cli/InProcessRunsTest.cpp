// Several runs of korvo inside one process (as the fuzz targets and any
// embedding caller make them): what one run met must not reach the next.
// The text transform once kept its failure flags and its last mode in
// process-wide state, so a corrupt stream failed every later run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliHelper.hpp"
#include "cli/Program.hpp"

namespace korvo::cli {
namespace {

// runKorvo in `directory`, its standard output kept out of the test's.
int runInProcess(const fs::path& directory, const std::vector<std::string>& args, std::string* out = nullptr) {
    const fs::path previous = fs::current_path();
    fs::current_path(directory);
    ::testing::internal::CaptureStdout();
    const int code = korvo::runKorvo(args);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    fs::current_path(previous);
    if (out) *out = printed;
    return code;
}

TEST(InProcessRuns, ACorruptTextStreamFailsOnlyItsOwnRun) {
    TempDir dir;
    const std::string text = readFile(fs::path(KORVO_SOURCE_DIR) / "README.md");
    writeFile(dir.sub("src") / "notes.txt", text);
    std::string out;
    ASSERT_EQ(runInProcess(dir / "src", {"-0", "a.kv", "notes.txt"}, &out), 0);
    ASSERT_NE(out.find("(text)"), std::string::npos) << out;
    const std::string archive = readFile(dir / "src" / "a.kv");

    // Level 0 stores the body as it is: after the header's 0x1A come the
    // type byte and the text stream's big-endian length, made impossible.
    std::string damaged = archive;
    const std::size_t body = damaged.find('\x1A') + 1;
    ASSERT_LT(body + 5, damaged.size());
    damaged.replace(body + 1, 4, std::string(4, '\xFF'));
    writeFile(dir.sub("bad") / "a.kv", damaged);
    writeFile(dir.sub("good") / "a.kv", archive);

    EXPECT_EQ(runInProcess(dir / "bad", {"a.kv"}, &out), 1);
    EXPECT_NE(out.find("File is corrupted!"), std::string::npos) << out;
    EXPECT_EQ(runInProcess(dir / "good", {"a.kv"}, &out), 0) << out;
    EXPECT_TRUE(readFile(dir / "good" / "notes.txt") == text) << "the extracted file differs";
    // And a new archive of the same file after it is the same archive.
    writeFile(dir.sub("again") / "notes.txt", text);
    EXPECT_EQ(runInProcess(dir / "again", {"-0", "a.kv", "notes.txt"}), 0);
    // (The record holds the input's time, which differs.)
    EXPECT_TRUE(bareArchive(readFile(dir / "again" / "a.kv")) == bareArchive(archive)) << "the archive differs";
}

}  // namespace
}  // namespace korvo::cli
