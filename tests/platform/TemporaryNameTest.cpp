// The temporary name beside a final one stays within the longest name a
// directory entry may have, and in the same directory.
#include <gtest/gtest.h>

#include <string>

#include "platform/TemporaryName.hpp"

namespace korvo {
namespace {

TEST(TemporaryName, FitsADirectoryEntryBesideItsFinalName) {
    const std::string n242(242, 'n');
    const struct {
        std::string path;
        std::string pattern;
    } cases[] = {
        {"a.kv", "a.kv.korvo-XXXXXX"},
        {"dir/sub/a.kv", "dir/sub/a.kv.korvo-XXXXXX"},
        {"/abs/a.kv", "/abs/a.kv.korvo-XXXXXX"},
        {n242, n242 + ".korvo-XXXXXX"},
        {n242 + "tail", n242 + ".korvo-XXXXXX"},
        {"d/" + std::string(255, 'n'), "d/" + n242 + ".korvo-XXXXXX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(temporaryPattern(c.path), c.pattern) << c.path;
        const std::string leaf = c.pattern.substr(c.pattern.rfind('/') + 1);
        EXPECT_LE(leaf.size(), kNameMax) << c.path;
    }
    EXPECT_EQ(temporaryStem(std::string(300, 'x')).size() + kTemporaryLetters, kNameMax);
}

}  // namespace
}  // namespace korvo
