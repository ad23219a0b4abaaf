/*
 * Parses a signed decimal prefix in one pass over blanks, sign and digits.
 */
#include "platform/DecimalNumber.hpp"

namespace korvo {

namespace {
bool isBlank(char c, LeadingBlanks blanks) {
    if (c == ' ') return true;
    return blanks == LeadingBlanks::WhiteSpace && c >= '\t' && c <= '\r';
}
}  // namespace

std::int64_t parseLeadingDecimal(std::string_view text, LeadingBlanks blanks, std::int64_t cap) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i], blanks)) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    // Digits after the cap is reached are skipped, which bounds the value below ten times the cap:
    // with cap 100, "12345" gives 123.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < cap) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

}  // namespace korvo
