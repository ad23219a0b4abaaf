// The one decimal parser, under both callers' rules: entry sizes in archive
// headers (any white space before, capped just past INT32_MAX) and the first
// line of a dictionary file (spaces only, capped at 2^40).
#include "platform/DecimalNumber.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace korvo {
namespace {

struct DecimalCase {
    const char* name;
    std::string text;
    LeadingBlanks blanks;
    std::int64_t cap;
    std::int64_t value;
};

void PrintTo(const DecimalCase& c, std::ostream* os) { *os << c.name; }

class LeadingDecimal : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(LeadingDecimal, ReadsTheNumberAtTheStart) {
    const DecimalCase& c = GetParam();
    EXPECT_EQ(parseLeadingDecimal(c.text, c.blanks, c.cap), c.value);
}

constexpr std::int64_t kEntryCap = std::int64_t{INT32_MAX} + 1;
constexpr std::int64_t kHeaderCap = std::int64_t{1} << 40;

INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingDecimal,
    ::testing::Values(
        DecimalCase{"Plain", "1234\tname", LeadingBlanks::WhiteSpace, kEntryCap, 1234},
        DecimalCase{"WhiteSpaceBefore", " \t\r\n\v\f42", LeadingBlanks::WhiteSpace, kEntryCap, 42},
        DecimalCase{"TabIsNoSpaceForAHeader", "\t42", LeadingBlanks::Spaces, kHeaderCap, 0},
        DecimalCase{"SpacesForAHeader", "   42 words", LeadingBlanks::Spaces, kHeaderCap, 42},
        DecimalCase{"Signs", "-17", LeadingBlanks::Spaces, kHeaderCap, -17},
        DecimalCase{"PlusSign", "+17", LeadingBlanks::WhiteSpace, kEntryCap, 17},
        DecimalCase{"SignThenBlank", "- 17", LeadingBlanks::WhiteSpace, kEntryCap, 0},
        DecimalCase{"NoDigits", "name", LeadingBlanks::WhiteSpace, kEntryCap, 0},
        DecimalCase{"Empty", "", LeadingBlanks::Spaces, kHeaderCap, 0},
        // Digits past the cap are read but no longer counted: the value
        // stops at the first one at or above the cap.
        DecimalCase{"JustBelowTheEntryCap", "2147483647", LeadingBlanks::WhiteSpace, kEntryCap, 2147483647},
        DecimalCase{"AtTheEntryCap", "2147483648", LeadingBlanks::WhiteSpace, kEntryCap, 2147483648},
        DecimalCase{"FarPastTheEntryCap", "99999999999999999999", LeadingBlanks::WhiteSpace, kEntryCap,
                    9999999999},
        DecimalCase{"FarPastTheHeaderCap", "-99999999999999999999999", LeadingBlanks::Spaces, kHeaderCap,
                    -9999999999999}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvo
