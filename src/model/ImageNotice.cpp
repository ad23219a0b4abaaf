#include "model/ImageNotice.hpp"

#include <cstdarg>
#include <cstdio>

namespace korvo {

namespace {
bool silenced = false;
}

void imageNotice(const char* format, ...) {
    if (silenced) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
}

void silenceImageNotices(bool silent) { silenced = silent; }

}  // namespace korvo
