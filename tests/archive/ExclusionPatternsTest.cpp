// Which stored paths a new archive's exclusion patterns leave out: a pattern
// matches the whole path or any one component, never a part of a component,
// however the path is spelt.
#include "archive/ExclusionPatterns.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo {
namespace {

struct ExcludeCase {
    std::vector<std::string> patterns;
    std::string path;
    bool excluded;
};

TEST(ExclusionPatterns, MatchTheWholePathOrOneComponent) {
    const std::vector<ExcludeCase> cases{
        {{"*.o"}, "a.o", true},
        {{"*.o"}, "src/deep/a.o", true},
        {{"*.o"}, "src/a.oc", false},
        {{"build"}, "build", true},
        {{"build"}, "src/build/x.c", true},
        {{"build"}, "src/builder/x.c", false},
        {{"build"}, "rebuild", false},
        {{"src/*.c"}, "src/a.c", true},
        {{"src/*.c"}, "src/sub/a.c", true},  // '*' matches '/' too
        {{"src/*.c"}, "top/src/a.c", false},
        {{"sub/a.c"}, "src/sub/a.c", false},  // neither the whole path nor one component
        {{"?.c"}, "dir/x.c", true},
        {{"[ab].c"}, "c.c", false},
        {{"x", "*.txt"}, "doc/readme.txt", true},
        {{}, "anything", false},
        // However the name is spelt: empty and "." components do not count.
        {{"src/*.o"}, "./src/a.o", true},
        {{"src/*.o"}, "src//a.o", true},
        {{"src/*.o"}, "src/./a.o", true},
        {{"./src/*.o"}, "src/a.o", true},
        {{"src/a.o"}, "./src/a.o", true},
        {{"src/*.o"}, "./top/src/a.o", false},
        {{"/etc/*"}, "/etc/passwd", true},
        {{"etc/*"}, "/etc/passwd", false},
    };
    for (const ExcludeCase& c : cases) {
        EXPECT_EQ(ExclusionPatterns(c.patterns).excludes(c.path), c.excluded)
            << c.path << " with " << (c.patterns.empty() ? "no pattern" : c.patterns.front());
    }
}

}  // namespace
}  // namespace korvo
