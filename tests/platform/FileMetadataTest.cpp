#include "platform/FileMetadata.hpp"
#include "platform/CreationMask.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korvo {
namespace {

TEST(FileMetadata, UmaskIsTheProcesssOwn) {
    const mode_t before = ::umask(027);
    EXPECT_EQ(creationMask(), mode_t{027});
    ::umask(before);
    EXPECT_EQ(creationMask(), before);
}

// Bytes still buffered are written before the time is set: a write after it
// would move the time again.
TEST(FileMetadata, ModeAndTimeAreSetAfterTheBufferedBytes) {
    const mode_t before = ::umask(022);
    File file = File::temporary();
    ASSERT_TRUE(file);
    file.writeText("buffered bytes");
    ASSERT_TRUE(applyMetadata(file, {0777u, FileTime{1234567890, 987654321}}));
    struct stat st {};
    ASSERT_EQ(::fstat(fileno(file.stream()), &st), 0);
    EXPECT_EQ(st.st_size, 14);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
    ::umask(before);
}

}  // namespace
}  // namespace korvo
