// Which stored names a member named after an existing archive selects: the
// name itself and, as a directory, everything below it, never a longer name
// it merely begins.
#include "archive/MemberSelection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo {
namespace {

struct SelectCase {
    std::string member;
    std::string stored;
    bool selected;
};

TEST(MemberSelection, SelectsTheNameAndWhatIsBelowIt) {
    const std::vector<SelectCase> cases{
        {"d", "d", true},          {"d", "d/x", true},         {"d", "d/e/f", true},
        {"d", "dx", false},        {"d", "d.tar", false},      {"d/", "d/x", true},
        {"d//", "d/e/f", true},    {"./d", "d/x", true},       {".//d/x", "d/x", true},
        {"d/x", "d", false},       {"d/x", "d/xy", false},     {"", "d", false},
        {"D", "d", false},         {"/d", "d", false},         {"e/f", "d/e/f", false},
    };
    for (const SelectCase& c : cases) {
        EXPECT_EQ(MemberSelection({c.member}).selects(c.stored), c.selected) << c.member << " / " << c.stored;
    }
}

TEST(MemberSelection, EndsAfterTheLastSelectedEntryAndNamesWhatMatchesNothing) {
    const std::vector<EntryLine> entries{{1, "a"}, {2, "d/x"}, {3, "b"}, {4, "dx"}};
    const MemberSelection none;
    EXPECT_TRUE(none.everyEntry());
    EXPECT_EQ(none.end(entries), entries.size());
    EXPECT_TRUE(none.unmatched(entries).empty());

    const MemberSelection some({"d/", "missing", "a", "d/x/y"});
    EXPECT_EQ(some.end(entries), 2u);
    EXPECT_EQ(some.unmatched(entries), (std::vector<std::string>{"missing", "d/x/y"}));
    EXPECT_EQ(MemberSelection({"nothing"}).end(entries), 0u);
}

}  // namespace
}  // namespace korvo
