// The one place where the models speak: the notices that announce a
// recognised image ("BMP 100x50 ") on standard output, in line with the
// driver's per-file output.
#pragma once

namespace korvo {

// printf-style; written to standard output unless notices are silenced.
void imageNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
// For tests that code in-process and do not want the notices printed.
void silenceImageNotices(bool silent);

}  // namespace korvo
