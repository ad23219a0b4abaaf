// A path however it is spelt: the empty and "." components count for
// nothing, a leading '/' stays, ".." is kept as it is (it names a parent).
#include "platform/PlainPath.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo {
namespace {

TEST(PlainPath, DropsEmptyAndDotComponentsOnly) {
    const struct {
        std::string path;
        std::vector<std::string> components;
        std::string plain;
    } cases[] = {
        {"src/a.o", {"src", "a.o"}, "src/a.o"},
        {"./src//a.o", {"src", "a.o"}, "src/a.o"},
        {"src/./a.o/", {"src", "a.o"}, "src/a.o"},
        {"/etc/./x", {"etc", "x"}, "/etc/x"},
        {"a/../b", {"a", "..", "b"}, "a/../b"},
        {".hidden/..x", {".hidden", "..x"}, ".hidden/..x"},
        {"./.", {}, ""},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pathComponents(c.path), c.components) << c.path;
        EXPECT_EQ(plainPath(c.path), c.plain) << c.path;
    }
}

}  // namespace
}  // namespace korvo
