// The creation mask is read as it is and left as it is: a read that set it
// for a moment would give files another thread creates meanwhile the wrong
// permissions.
#include "platform/CreationMask.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korvo {
namespace {

TEST(CreationMask, IsReadWithoutBeingChanged) {
    const mode_t original = ::umask(022);
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}, mode_t{0027}, mode_t{0777}}) {
        ::umask(mask);
        EXPECT_EQ(creationMask(), mask) << std::oct << mask;
        EXPECT_EQ(::umask(mask), mask) << "changed by the read, " << std::oct << mask;
    }
    ::umask(original);
}

}  // namespace
}  // namespace korvo
