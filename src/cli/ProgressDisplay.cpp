/*
 * Turns byte counts into a fixed-width field of percentage and time left, and draws it over itself
 * on a terminal. reached draws at most once per kRedrawMs and sets shown_, which clear tests and
 * resets. Both rely on the field being exactly kFieldWidth columns wide.
 */
#include "cli/ProgressDisplay.hpp"

#include <algorithm>
#include <string>

#include "cli/Diagnostic.hpp"
#include "platform/Clock.hpp"

namespace korvo {

namespace {
constexpr std::int64_t kRedrawMs = 100;
constexpr int kFieldWidth = 11;
}  // namespace

std::string ProgressDisplay::field(std::int64_t done, std::int64_t total, std::int64_t elapsedMs) {
    const double fraction = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0;
    char text[64];
    int length = std::snprintf(text, sizeof text, "%3d%%", static_cast<int>(fraction * 100));
    if (elapsedMs >= 1000 && fraction > 0) {
        // Scales the elapsed time by the remaining share over the done share: a quarter done after
        // 10000 ms gives 30 seconds, shown as " 25% ~ 0:30".
        const auto left = static_cast<std::int64_t>(double(elapsedMs) * (1 - fraction) / fraction / 1000 + 0.5);
        if (left < 100 * 60) {
            length += std::snprintf(text + length, sizeof text - length, " ~%2d:%02d", static_cast<int>(left / 60),
                                    static_cast<int>(left % 60));
        } else {
            length += std::snprintf(text + length, sizeof text - length, " ~%3dh", static_cast<int>(std::min<std::int64_t>(left / 3600, 999)));
        }
    }
    std::string shown(text, static_cast<std::size_t>(length));
    // The hour form is ten characters and a bare percentage four, so both are padded to cover a
    // longer field drawn before.
    shown.resize(kFieldWidth, ' ');
    return shown;
}

void ProgressDisplay::reached(std::int64_t done, std::int64_t total) {
    const std::int64_t now = clockMilliseconds();
    if (lastShownMs_ >= 0 && now - lastShownMs_ < kRedrawMs) return;
    lastShownMs_ = now;
    const std::string shown = field(done, total, now - startMs_);
    if (place_ == Place::EndOfLine) {
        // The line being built (size, name) reaches the terminal first.
        std::fflush(stdout);
        // The backspaces return the cursor to the end of the text, so the next field or output
        // overwrites this one.
        std::fputs((shown + std::string(shown.size(), '\b')).c_str(), out_);
    } else {
        std::fprintf(out_, "\r%s%s\r", kDiagnosticPrefix, shown.c_str());
    }
    std::fflush(out_);
    shown_ = true;
}

void ProgressDisplay::clear() {
    if (!shown_) return;
    const int prefix = static_cast<int>(sizeof kDiagnosticPrefix - 1);
    if (place_ == Place::EndOfLine)
        std::fprintf(out_, "%*s%s", kFieldWidth, "", std::string(kFieldWidth, '\b').c_str());
    else
        std::fprintf(out_, "\r%*s\r", prefix + kFieldWidth, "");
    std::fflush(out_);
    shown_ = false;
}

}  // namespace korvo
