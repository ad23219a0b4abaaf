// How a name appears in korvo's messages, entry lines and listings: control
// bytes (0x00-0x1F except TAB, and 0x7F) as a backslash and three octal
// digits, a backslash doubled; TAB and bytes above 0x7F as they are. A name
// from an archive can then never move the cursor or change the terminal,
// and two different names never print alike. Only what is printed changes:
// stored names and the names of files on disk keep their bytes.
#pragma once

#include <string>
#include <string_view>

namespace korvo {

std::string printable(std::string_view name);

}  // namespace korvo
