// The ending of a counted noun in a message: "1 file", "2 files", "0 files".
#pragma once

namespace korvo {

constexpr const char* plural(long long count) { return count == 1 ? "" : "s"; }

}  // namespace korvo
