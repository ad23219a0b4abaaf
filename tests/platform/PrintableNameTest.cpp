// Names in messages: control bytes never reach the terminal as they are.
#include <gtest/gtest.h>

#include <string>

#include "platform/PrintableName.hpp"

namespace korvo {
namespace {

TEST(PrintableName, EscapesControlBytesAndBackslashOnly) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"plain/name.txt", "plain/name.txt"},
        {"tab\there", "tab\there"},
        {"bell\a", "bell\\007"},
        {"esc\x1b[2Jclear", "esc\\033[2Jclear"},
        {"new\nline\r", "new\\012line\\015"},
        {"del\x7f", "del\\177"},
        {std::string("nul\0x", 5), "nul\\000x"},
        {"back\\slash", "back\\\\slash"},
        {"\xc3\xa9t\xc3\xa9 \xff", "\xc3\xa9t\xc3\xa9 \xff"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.name), c.shown) << c.shown;
}

TEST(PrintableName, DifferentNamesNeverPrintAlike) {
    // A name holding the text of an escape is not confused with the byte.
    EXPECT_NE(printable("\\007"), printable("\a"));
}

}  // namespace
}  // namespace korvo
