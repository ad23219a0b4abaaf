// What a library handle tells its caller: the status each failing event
// gives, the first failure of a call kept as its outcome, the notices in the
// program's words, and nothing thrown across the C boundary.
#include "library/LibraryReporter.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/HandleGuard.hpp"
#include "model/LevelTable.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {
namespace {

// Drives a LibraryReporter directly and through guarded(), and compares the status and text it
// ends up with against tables of expected values. In the event table each case's function runs
// after beginCall(), while a Notices object collects what the reporter sends to its callback. The
// throw table runs each function inside guarded() instead, so a returned status, a reported
// failure and an exception all arrive by the same path. The remaining tests cover state carried
// from one call to the next, the thinning of progress calls and the status strings.
struct Notices {
    std::vector<std::string> texts;
    // Static, so that it can be passed as a plain function pointer; the collector comes back
    // through context, which must be the address of a Notices. The text is copied, so the checks
    // do not depend on how long the pointer stays valid.
    static void add(void* context, const char* text) { static_cast<Notices*>(context)->texts.push_back(text); }
};

struct EventCase {
    const char* name;
    std::function<void(LibraryReporter&)> report;
    korvo_status status;  // KORVO_OK: a notice only
    // Expected as the notice in every case, but as error() only when status is not KORVO_OK.
    std::string text;
};

// Found by GoogleTest through argument-dependent lookup, so it must stay in the namespace of
// EventCase; without it a failing case would be printed as raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class LibraryEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(LibraryEvents, GiveTheirStatusAndTheProgramsText) {
    const EventCase& c = GetParam();
    LibraryReporter report;
    Notices notices;
    report.setNotice(&Notices::add, &notices);
    report.beginCall();
    c.report(report);
    EXPECT_EQ(report.status(), c.status);
    EXPECT_EQ(report.error(), c.status == KORVO_OK ? "" : c.text);
    // Comparing the whole vector also fails an event that sends no notice or sends one twice;
    // failures must reach the callback too, not only error().
    EXPECT_EQ(notices.texts, std::vector<std::string>{c.text});
}

// The newline in "a\nb" must come out as a backslash and the digits 012, which keeps the message
// on one line. The SystemError text is built with strerror() because its wording belongs to the
// platform.
INSTANTIATE_TEST_SUITE_P(
    Events, LibraryEvents,
    ::testing::Values(
        EventCase{"InputLeftOut", [](LibraryReporter& r) { r.inputLeftOut("a\nb", "not a regular file"); },
                  KORVO_ERROR_IO, "a\\012b: not a regular file, left out"},
        EventCase{"InputChanged",
                  [](LibraryReporter& r) { r.inputChanged("f", "file changed size while being read"); },
                  KORVO_ERROR_IO, "f: file changed size while being read"},
        EventCase{"SizesTooLarge", [](LibraryReporter& r) { r.sizesTooLarge(); }, KORVO_ERROR_ARGUMENT,
                  "File sizes must total less than 2 gigabytes"},
        EventCase{"SystemError", [](LibraryReporter& r) { r.systemError("x.kv", ENOSPC); }, KORVO_ERROR_IO,
                  std::string("x.kv: ") + std::strerror(ENOSPC)},
        EventCase{"NotAnArchive", [](LibraryReporter& r) { r.notAnArchive("x.kv"); }, KORVO_ERROR_NOT_ARCHIVE,
                  "x.kv: not a korvo file"},
        EventCase{"Incomplete", [](LibraryReporter& r) { r.archiveIncomplete("x.kv"); }, KORVO_ERROR_TRUNCATED,
                  "Archive x.kv is incomplete"},
        EventCase{"BadLine", [](LibraryReporter& r) { r.archiveDamaged("x.kv", 3); }, KORVO_ERROR_DAMAGED,
                  "Archive x.kv is damaged: bad entry line 3"},
        EventCase{"Truncated", [](LibraryReporter& r) { r.archiveTruncated("x.kv", "a"); }, KORVO_ERROR_TRUNCATED,
                  "Archive x.kv is truncated: a is incomplete"},
        EventCase{"Trailing", [](LibraryReporter& r) { r.trailingData("x.kv", 1); }, KORVO_ERROR_DAMAGED,
                  "Archive x.kv has 1 byte of trailing data"},
        EventCase{"FailsCheck", [](LibraryReporter& r) { r.archiveFailsCheck("x.kv"); }, KORVO_ERROR_DAMAGED,
                  "Archive x.kv is damaged"},
        EventCase{"EntryFailed", [](LibraryReporter& r) { r.entryFailed("x.kv", "a", "does not match its hash"); },
                  KORVO_ERROR_DAMAGED, "x.kv: a: does not match its hash"},
        EventCase{"Unchecked", [](LibraryReporter& r) { r.archiveUnchecked("x.kv"); }, KORVO_OK,
                  "x.kv: holds no hashes, so damage cannot be detected in it"},
        EventCase{"Shortened", [](LibraryReporter& r) { r.storedNamesShortened(); }, KORVO_OK,
                  "removing leading '/' and '..' from stored names"},
        EventCase{"TransformRejected", [](LibraryReporter& r) { r.transformDiffers(1, 5, 65, 66); }, KORVO_OK,
                  "filter 1 failed at 5: 65 -> 66, skipping"},
        EventCase{"Dictionary", [](LibraryReporter& r) { r.dictionaryNotOpened("/d/x.dic"); }, KORVO_OK,
                  "Can't open dictionary /d/x.dic"}));

TEST(LibraryReporter, KeepsTheFirstFailureOfACallAndTheLastMessageAfterIt) {
    LibraryReporter report;
    report.beginCall();
    report.notAnArchive("a.kv");
    report.systemError("a.kv", EIO);
    // systemError() alone would give KORVO_ERROR_IO, so this status shows that the second failure
    // did not replace the first.
    EXPECT_EQ(report.status(), KORVO_ERROR_NOT_ARCHIVE);
    EXPECT_EQ(report.error(), "a.kv: not a korvo file");
    // A later call that succeeds keeps the text of the last failure.
    report.beginCall();
    // beginCall() clears the failure but not the text, so a non-empty error() does not mean that
    // the current call failed.
    EXPECT_FALSE(report.failed());
    EXPECT_EQ(report.error(), "a.kv: not a korvo file");
    report.archiveFailsCheck("b.kv");
    EXPECT_EQ(report.error(), "Archive b.kv is damaged");
}

TEST(LibraryReporter, PassesProgressOnAtTheEndAlways) {
    LibraryReporter report;
    // Null until a callback is set, so code that reports progress has to test the pointer first.
    EXPECT_EQ(report.bodyProgress(), nullptr);
    std::vector<std::int64_t> seen;
    report.setProgress([](void* context, std::int64_t done, std::int64_t) {
        static_cast<std::vector<std::int64_t>*>(context)->push_back(done);
    }, &seen);
    ASSERT_NE(report.bodyProgress(), nullptr);
    for (std::int64_t done = 0; done <= 1000; ++done) report.bodyProgress()->reached(done, 1000);
    ASSERT_FALSE(seen.empty());
    // The loop makes 1001 calls, so at least two must be dropped; an exact count would depend on
    // timing.
    EXPECT_LT(seen.size(), 1000u);  // a thousand calls in a few microseconds are not all passed on
    EXPECT_EQ(seen.front(), 0);
    // The step where done equals the total gets through however soon it follows the previous one.
    EXPECT_EQ(seen.back(), 1000);
}

struct ThrowCase {
    const char* name;
    std::function<korvo_status(LibraryReporter&)> work;
    // What guarded() must return, which can differ from what work returns: ReportedThenReturned
    // returns KORVO_OK and expects KORVO_ERROR_DAMAGED.
    korvo_status status;
    std::string text;
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class Guarded : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(Guarded, TurnsWhatIsThrownIntoAStatus) {
    const ThrowCase& c = GetParam();
    LibraryReporter report;
    // The 4 is the level, which shows only in the out-of-memory text, where the BadAlloc case
    // expects bookedMebibytes(4).
    EXPECT_EQ(guarded(report, 4, [&] { return c.work(report); }), c.status);
    EXPECT_EQ(report.error(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Throws, Guarded,
    ::testing::Values(
        ThrowCase{"Success", [](LibraryReporter&) { return KORVO_OK; }, KORVO_OK, ""},
        ThrowCase{"ReportedThenRunFailed",
                  [](LibraryReporter& r) -> korvo_status {
                      r.archiveIncomplete("a.kv");
                      // The exception adds no status or text of its own here: the outcome is the
                      // one archiveIncomplete() has already recorded.
                      throw RunFailed{};
                  },
                  KORVO_ERROR_TRUNCATED, "Archive a.kv is incomplete"},
        ThrowCase{"ReportedThenReturned",
                  [](LibraryReporter& r) {
                      r.archiveFailsCheck("a.kv");
                      return KORVO_OK;
                  },
                  KORVO_ERROR_DAMAGED, "Archive a.kv is damaged"},
        ThrowCase{"StatusReturned", [](LibraryReporter&) { return KORVO_ERROR_ARGUMENT; }, KORVO_ERROR_ARGUMENT,
                  korvo_status_string(KORVO_ERROR_ARGUMENT)},
        ThrowCase{"BadAlloc", [](LibraryReporter&) -> korvo_status { throw std::bad_alloc{}; },
                  KORVO_ERROR_MEMORY,
                  "Out of memory: level 4 needs about " + std::to_string(bookedMebibytes(4)) + " MiB"},
        ThrowCase{"Other", [](LibraryReporter&) -> korvo_status { throw std::runtime_error("odd"); },
                  KORVO_ERROR_IO, "odd"},
        ThrowCase{"NotAnException", [](LibraryReporter&) -> korvo_status { throw 7; }, KORVO_ERROR_IO,
                  korvo_status_string(KORVO_ERROR_IO)}));

TEST(StatusText, NamesEveryStatusAndTheVersion) {
    EXPECT_STREQ(korvo_version_string(), "korvo 0.1.0");
    std::vector<std::string> seen;
    // Counts through the enum as integers, so the values must run without gaps; a status added
    // after KORVO_ERROR_MEMORY is not visited until this bound is moved.
    for (int s = KORVO_OK; s <= KORVO_ERROR_MEMORY; ++s) {
        const std::string text = korvo_status_string(static_cast<korvo_status>(s));
        EXPECT_FALSE(text.empty());
        for (const std::string& other : seen) EXPECT_NE(text, other);
        seen.push_back(text);
    }
    EXPECT_STREQ(korvo_status_string(static_cast<korvo_status>(99)), "unknown status");
}

}  // namespace
}  // namespace korvo
