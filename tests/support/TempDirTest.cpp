/*
 * Checks the life of a scratch directory, from its creation to the removal of its tree, and the
 * exception when it cannot be made.
 */
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/FileContents.hpp"

namespace korvo::testing {
namespace {

namespace fs = std::filesystem;

// The inner block ends the life of both directories, so the checks after it see what their
// destructors left.
TEST(TempDir, IsMadeEmptyAndRemovedWithEverythingBelowIt) {
    TempDir outside("korvo-support");
    writeFile(outside / "kept", "kept");
    fs::path removed;
    {
        TempDir first("korvo-support");
        TempDir second("korvo-support");
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(first.path().parent_path(), fs::temp_directory_path());
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(first.path().filename().string().rfind("korvo-support-", 0), 0u);
        EXPECT_TRUE(fs::is_empty(first.path()));
        writeFile(first.sub("a/b") / "file", "bytes");
        EXPECT_EQ(readFile(first / "a/b/file"), "bytes");
        // A link below it is removed, not what it points to.
        fs::create_directory_symlink(outside.path(), first / "a/link");
        // Copied out because the path is needed after first is gone.
        removed = first.path();
    }
    EXPECT_FALSE(fs::exists(removed));
    EXPECT_EQ(readFile(outside / "kept"), "kept");
}

TEST(TempDir, FailureToMakeItIsAnError) {
    const char* saved = std::getenv("TMPDIR");
    // Copied into a string, since the pointer from getenv may not survive the setenv below.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("TMPDIR", "/nonexistent-korvo-temporary", 1);
    EXPECT_THROW(TempDir(), std::runtime_error);
    if (previous) ::setenv("TMPDIR", previous->c_str(), 1);
    else ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace korvo::testing
