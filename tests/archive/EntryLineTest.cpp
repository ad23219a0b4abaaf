// Entry lines of an archive header: what is read, and what marks the archive
// as damaged.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "archive/EntryLine.hpp"

namespace korvo {
namespace {

// Checks parseEntryLine with a table of accepted lines and one of refused lines. The first tab
// ends the size, later tabs belong to the name, and a refused line gives an empty optional.
TEST(EntryLine, ReadsSizeAndName) {
    struct Case {
        std::string line;
        std::int32_t size;
        std::string name;
    };
    const Case cases[] = {
        {"123\tdir/file.txt", 123, "dir/file.txt"},
        {"0\tempty", 0, "empty"},
        {"  +42\tleading blanks and a plus", 42, "leading blanks and a plus"},
        {"2147483647\tlargest", 2147483647, "largest"},
        {"7\tname\twith a tab", 7, "name\twith a tab"},
        {"007\tzeros", 7, "zeros"},
    };
    for (const Case& c : cases) {
        const std::optional<EntryLine> entry = parseEntryLine(c.line);
        // Stops the test here, since the next lines dereference the optional.
        ASSERT_TRUE(entry) << c.line;
        EXPECT_EQ(entry->size, c.size) << c.line;
        EXPECT_EQ(entry->name, c.name) << c.line;
    }
}

TEST(EntryLine, DamagedLines) {
    // The size must fit a signed 32-bit integer, so 2147483648 is one too many. A minus sign is
    // refused even before zero, and an empty name is refused too.
    const std::string damaged[] = {
        "-5\tnegative",
        "-0\tnegative zero",
        "2147483648\t2^31",
        "9223372036854775808\t2^63",
        "12345678901234567890123\t23 digits",
        "abc\tno digits",
        "\tno digits either",
        "+\tsign alone",
        "123 no tab",
        "123\t",
        "",
    };
    for (const std::string& line : damaged) EXPECT_FALSE(parseEntryLine(line)) << line;
}

}  // namespace
}  // namespace korvo
