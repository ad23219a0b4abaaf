// The command line's texts for the engine's events, byte for byte and on
// the stream each has always gone to: the archive tests see only some of
// them (a corrupt stream or a missing dictionary rarely reaches them).
#include "cli/ConsoleReporter.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace korvo {
namespace {

// Each row pairs a callback that raises one event on a fresh ConsoleReporter with the exact text
// due on standard output and on standard error. The single parameterized test captures both
// streams around the callback and compares each one whole, so the right words on the wrong stream
// still fail. An empty expectation is checked like the others: it means that nothing may appear on
// that stream.
struct EventCase {
    const char* name;
    std::function<void(ConsoleReporter&)> report;
    std::string out;
    std::string err;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EventCase; without it a failing case would be shown as raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class ConsoleTexts : public ::testing::TestWithParam<EventCase> {};

TEST_P(ConsoleTexts, AreTheProgramsOwn) {
    const EventCase& c = GetParam();
    ConsoleReporter console;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    c.report(console);
    // Both captures end before the first expectation, because GoogleTest reports failures on
    // standard output and a capture still running would take in that report.
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleTexts,
    ::testing::Values(
        EventCase{"CorruptStream", [](ConsoleReporter& r) { r.corruptStream(CorruptPart::Stream); },
                  "File is corrupted!\n", ""},
        EventCase{"CorruptTail", [](ConsoleReporter& r) { r.corruptStream(CorruptPart::LineBreakTail); },
                  "File is corrupted! (RangeCoder)\n", ""},
        EventCase{"CodewordNotEnded", [](ConsoleReporter& r) { r.codewordNotEnded(); }, "error\n", ""},
        EventCase{"DictionaryNotOpened", [](ConsoleReporter& r) { r.dictionaryNotOpened("/d/tvx-en.dic"); },
                  "Can't open dictionary /d/tvx-en.dic\n", ""},
        EventCase{"FirstCharsetPair", [](ConsoleReporter& r) { r.charsetLinesDiffer("/d/tvx-en.dic", 0); },
                  "Bad the first charset in /d/tvx-en.dic (the 2nd and the 3rd line length are different)\n", ""},
        EventCase{"LaterCharsetPair", [](ConsoleReporter& r) { r.charsetLinesDiffer("/d/tvx-en.dic", 2); },
                  "Bad the second charset in /d/tvx-en.dic (the 6th and the 7th line length are different)\n", ""},
        // Positions become the run's progress in the archive layer; they
        // are never text of their own.
        EventCase{"Progress", [](ConsoleReporter& r) { r.progress(32768); }, "", ""},
        EventCase{"SystemError", [](ConsoleReporter& r) { r.systemError("tmpfile", ENOSPC); }, "",
                  std::string("tmpfile: ") + std::strerror(ENOSPC) + "\n"},
        EventCase{"TransformDiffers", [](ConsoleReporter& r) { r.transformDiffers(3, 17, 65, 97); },
                  "filter 3 failed at 17: 65 -> 97, skipping\n", ""},
        EventCase{"TransformMisread", [](ConsoleReporter& r) { r.transformMisread(2, 0, 8); },
                  "filter 2 reads 0/8 bytes, skipping\n", ""},
        EventCase{"Bitmap", [](ConsoleReporter& r) { r.imageFound(ImageKind::Bmp, 100, 50, 0); }, "BMP 100x50 ", ""},
        EventCase{"Tiff", [](ConsoleReporter& r) { r.imageFound(ImageKind::Tiff, 64, 48, 3); }, "TIFF 64x48x3 ", ""},
        EventCase{"Jpeg", [](ConsoleReporter& r) { r.imageFound(ImageKind::Jpeg, 960, 639, 0); }, "JPEG 960x639 ",
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvo
