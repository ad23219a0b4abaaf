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

#include "cli/CliHelper.hpp"

namespace korvo {
namespace {

// A row holds one call on the reporter and the complete text it must leave on each stream. Both
// streams are compared in every row, so an empty string demands silence there: an event that moved
// from one stream to the other would fail twice.
struct EventCase {
    // Also becomes the last part of the test's name through the lambda that ends the table, so it
    // must be unique among the rows and hold only characters GoogleTest accepts in a name.
    const char* name;
    // Gets the reporter built by the test body, so a row keeps no reporter of its own and can be
    // declared before one exists.
    std::function<void(ConsoleReporter&)> report;
    // Includes the line's end or its absence: the image events stop at a space, as in "BMP 100x50
    // ", and so leave the line open for what follows.
    std::string out;
    // The plain message; the test passes it through cli::diagnostics before comparing, so a row
    // must not apply that helper itself.
    std::string err;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EventCase; failures then show the row's name.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class ConsoleTexts : public ::testing::TestWithParam<EventCase> {};

TEST_P(ConsoleTexts, AreTheProgramsOwn) {
    const EventCase& c = GetParam();
    // A new reporter for each row keeps an earlier event from influencing the text of this one.
    ConsoleReporter console;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    c.report(console);
    // Both captures end before the first expectation, so that a failure message reaches the real
    // output and is not swallowed as captured text.
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, cli::diagnostics(c.err));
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
                  ""},
        // The archive layer's events: the words that vary with their figures,
        // and names with control bytes shown printable.
        EventCase{"EntryLineOfAName", [](ConsoleReporter& r) { r.entryBegun(12, "a\x1b"); }, "12\ta\\033: ", ""},
        EventCase{"X86Transform", [](ConsoleReporter& r) { r.transformAccepted(10, 2); }, "-> 10 (x86) ", ""},
        EventCase{"TextTransform", [](ConsoleReporter& r) { r.transformAccepted(7, 4); }, "-> 7 (text) ", ""},
        EventCase{"MixedTransform", [](ConsoleReporter& r) { r.transformAccepted(7, 3); }, "-> 7 (binary+text) ", ""},
        EventCase{"Compressed", [](ConsoleReporter& r) { r.entryCompressed(5); }, " ->    5\n", ""},
        EventCase{"Differs", [](ConsoleReporter& r) { r.entryDiffers({3, 97, -1}); },
                  "differ at 3: file=97 archive=-1\n", ""},
        EventCase{"NotExtractedWhy", [](ConsoleReporter& r) { r.entryNotExtracted("symbolic link"); },
                  "not extracted: symbolic link\n", ""},
        EventCase{"NotExtractedRunFailed", [](ConsoleReporter& r) { r.entryNotExtracted(""); }, "not extracted\n", ""},
        EventCase{"EntryFailed", [](ConsoleReporter& r) { r.entryFailed("a.kv", "x\ny", "file is longer"); }, "",
                  "a.kv: x\\012y: file is longer\n"},
        EventCase{"OneLinkLeftOut", [](ConsoleReporter& r) { r.walkLeftOut(1, 0); }, "",
                  "Left out below the directories: 1 symbolic link (an archive stores regular files only)\n"},
        EventCase{"LinksAndDirectoryLeftOut", [](ConsoleReporter& r) { r.walkLeftOut(2, 1); }, "",
                  "Left out below the directories: 2 symbolic links and 1 empty directory (an archive stores "
                  "regular files only)\n"},
        EventCase{"DirectoriesLeftOut", [](ConsoleReporter& r) { r.walkLeftOut(0, 3); }, "",
                  "Left out below the directories: 3 empty directories (an archive stores regular files only)\n"},
        EventCase{"OneTrailingByte", [](ConsoleReporter& r) { r.trailingData("a.kv", 1); }, "",
                  "Archive a.kv has 1 byte of trailing data\n"},
        EventCase{"TrailingBytes", [](ConsoleReporter& r) { r.trailingData("a.kv", 3000000000LL); }, "",
                  "Archive a.kv has 3000000000 bytes of trailing data\n"},
        EventCase{"DamagedLine", [](ConsoleReporter& r) { r.archiveDamaged("a.kv", 2); }, "",
                  "Archive a.kv is damaged: bad entry line 2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvo
