// The one parser of decimal numbers in text korvo reads: entry sizes in
// archive headers and the first line of dictionary files.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvo {

// Which bytes may come before the number.
enum class LeadingBlanks {
    Spaces,      // ' ' only
    WhiteSpace,  // ' ' and '\t' .. '\r'
};

// The number at the start of `text`: leading blanks, one optional '+' or '-',
// then digits (0 when there are none). The magnitude stops growing once it
// reaches `cap`, so a caller can tell a number of `cap` or more by its size.
std::int64_t parseLeadingDecimal(std::string_view text, LeadingBlanks blanks, std::int64_t cap);

}  // namespace korvo
