// Every status bad input gives a reader, from the call where it is found,
// with the message the program prints for the same archive; and the calls
// that are out of order or lack a pointer, refused without a change.
#include <functional>

#include "library/ArchiveReader.hpp"
#include "library/LibraryReporter.hpp"
#include "library/ReaderFixture.hpp"

namespace korvo::reader_test {
namespace {

// A failed open leaves no handle to ask: its words are those the C++
// reader's reporter is given, which the handle's open would have held.
struct Opened {
    korvo_status status;
    std::string message;
};

Opened openedThrough(const std::function<korvo_status(LibraryReporter&, File&)>& open, const std::string& name) {
    LibraryReporter report;
    report.beginCall();
    File archive;
    korvo_status status = open(report, archive);
    if (status == KORVO_OK) {
        ArchiveReader reader(std::move(archive), name, report);
        status = statusOf(reader.open());
    }
    return {status, report.error()};
}

// Where a failure shows: at the open, at the read that ends entry `entry`
// (the reads before it, in pieces of kPiece bytes, giving their bytes), or
// at the next() after the last entry.
enum class Where { Open, EntryEnd, BodyEnd };
constexpr std::size_t kPiece = 100;

// A level-0 archive of two raw entries, its record and where its parts are.
struct Sample {
    std::string archive;
    std::string bare;        // the same without its record
    std::size_t headerEnd;   // the 0x1A
    std::size_t secondData;  // the first byte of the second entry's bytes
    std::size_t secondSize;
};

const Sample& sample() {
    static const Sample made = [] {
        TempDir dir;
        std::string one, two;
        cli::TestRandom random(7);
        for (int i = 0; i < 3000; ++i) one.push_back(static_cast<char>(random.byte()));
        for (int i = 0; i < 5000; ++i) two.push_back(static_cast<char>(random.byte()));
        const fs::path path =
            programArchive(dir, "-0", {{"one.bin", one, 0644, {1, 0}}, {"two.bin", two, 0644, {2, 0}}});
        Sample s;
        s.archive = readFile(path);
        s.bare = testing::bareArchive(s.archive);
        s.headerEnd = s.archive.find('\x1A');
        // At level 0 each entry is its type byte and its bytes; the header
        // lists the first one's size first.
        const std::size_t firstLine = s.archive.find('\n') + 1;
        const std::size_t firstSize = std::stoul(s.archive.substr(firstLine));
        s.secondData = s.headerEnd + 1 + (1 + firstSize) + 1;
        s.secondSize = firstSize == one.size() ? two.size() : one.size();
        return s;
    }();
    return made;
}

struct BadInput {
    const char* name;
    std::function<std::string()> archive;  // the bytes of the archive file; unset: see `path`
    Where where;
    int entry;  // Where::EntryEnd: the failing entry, from 0
    korvo_status status;
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

std::string flipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
}

const BadInput kBadInputs[] = {
    {"NotAnArchive", [] { return std::string("hello\n"); }, Where::Open, 0, KORVO_ERROR_NOT_ARCHIVE},
    {"EmptyFile", [] { return std::string(); }, Where::Open, 0, KORVO_ERROR_NOT_ARCHIVE},
    {"DamagedEntryLine",
     [] {
         std::string a = sample().archive;
         a[a.find('\n') + 1] = 'x';
         return a;
     },
     Where::Open, 0, KORVO_ERROR_DAMAGED},
    {"HeaderWithoutItsEnd", [] { return sample().archive.substr(0, sample().headerEnd); }, Where::Open, 0,
     KORVO_ERROR_TRUNCATED},
    {"RecordCutOff", [] { return sample().archive.substr(0, sample().archive.size() - 9); }, Where::Open, 0,
     KORVO_ERROR_TRUNCATED},
    // The bare body after a first line that announces a record.
    {"RecordMissing",
     [] {
         std::string a = sample().bare;
         return a.insert(std::string("korvo -").size(), "+");
     },
     Where::Open, 0, KORVO_ERROR_TRUNCATED},
    // A name changed into another valid one: the record's header hash.
    {"HeaderNotTheRecorded", [] { return flipped(sample().archive, sample().headerEnd - 4); }, Where::Open, 0,
     KORVO_ERROR_DAMAGED},
    {"DamagedBodyByte", [] { return flipped(sample().archive, sample().secondData + 2500); }, Where::EntryEnd, 1,
     KORVO_ERROR_DAMAGED},
    {"BodyCutInsideAnEntry", [] { return sample().bare.substr(0, sample().secondData + 2050); }, Where::EntryEnd, 1,
     KORVO_ERROR_TRUNCATED},
    {"TrailingData", [] { return sample().bare + "xyz"; }, Where::BodyEnd, 0, KORVO_ERROR_DAMAGED},
    // The record's hash of the whole archive: only the end of the body can
    // tell it.
    {"ArchiveHashNotTheRecorded", [] { return flipped(sample().archive, sample().archive.size() - 8); },
     Where::BodyEnd, 0, KORVO_ERROR_DAMAGED},
};

class ReaderBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(ReaderBadInput, FailsWhereItIsFoundWithTheProgramsMessage) {
    const BadInput& c = GetParam();
    TempDir dir;
    const fs::path path = dir / "x.kv";
    writeFile(path, c.archive());

    korvo_reader* r = reinterpret_cast<korvo_reader*>(&dir);  // set to null by a failed open
    const korvo_status opened = korvo_reader_open(&r, path.c_str());
    std::string message;
    if (c.where == Where::Open) {
        EXPECT_EQ(opened, c.status);
        EXPECT_EQ(r, nullptr);
        const Opened through = openedThrough(
            [&](LibraryReporter& report, File& archive) { return openArchiveFile(path.string(), report, archive); },
            path.string());
        EXPECT_EQ(through.status, c.status);
        // The explained open hands the same words out through the C
        // interface.
        char text[512];
        korvo_reader* again = nullptr;
        EXPECT_EQ(korvo_reader_open_explained(&again, path.c_str(), text, sizeof text), c.status);
        EXPECT_EQ(again, nullptr);
        EXPECT_EQ(std::string(text), through.message);
        message = through.message;
    } else {
        ASSERT_EQ(opened, KORVO_OK);
        const char* name = nullptr;
        std::int64_t size = 0;
        int index = 0;
        korvo_status status;
        while ((status = korvo_reader_next(r, &name, &size)) == KORVO_OK) {
            char buffer[kPiece];
            std::size_t got = 0;
            std::int64_t handedOut = 0;
            while ((status = korvo_reader_read(r, buffer, sizeof buffer, &got)) == KORVO_OK && got > 0)
                handedOut += static_cast<std::int64_t>(got);
            if (c.where == Where::EntryEnd && index == c.entry) {
                EXPECT_EQ(status, c.status) << name;
                EXPECT_EQ(got, 0u);
                // Damage is found when the entry ends: the bytes before
                // have been handed out. A cut ends the reads where it is.
                if (c.status == KORVO_ERROR_DAMAGED) {
                    EXPECT_EQ(handedOut, (size - 1) / std::int64_t{kPiece} * std::int64_t{kPiece});
                } else {
                    EXPECT_LT(handedOut, size);
                }
                break;
            }
            ASSERT_EQ(status, KORVO_OK) << name << ": " << korvo_reader_error(r);
            EXPECT_EQ(handedOut, size);
            ++index;
        }
        if (c.where == Where::BodyEnd) {
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(index, 2);
        }
        message = korvo_reader_error(r);
        // After a failure the reader can only be freed.
        char buffer[8];
        std::size_t got = 0;
        EXPECT_EQ(korvo_reader_next(r, nullptr, nullptr), KORVO_ERROR_ARGUMENT);
        EXPECT_EQ(korvo_reader_read(r, buffer, sizeof buffer, &got), KORVO_ERROR_ARGUMENT);
        EXPECT_STREQ(korvo_reader_error(r), "the reader failed: it can only be freed");
        korvo_reader_free(r);
    }
    ASSERT_FALSE(message.empty());
    const testing::RunResult tested = runKorvo(dir.path(), {"--test", path.string()});
    EXPECT_EQ(tested.code, 1);
    EXPECT_NE(tested.err.find("korvo: " + message + "\n"), std::string::npos) << message << "\n" << tested.err;
}

INSTANTIATE_TEST_SUITE_P(Reader, ReaderBadInput, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// What cannot be opened at all: the system's words, as the program says them.
TEST(ReaderOpen, MissingOrNotAFileIsAnInputOutputError) {
    TempDir dir;
    const struct {
        fs::path path;
        std::string message;
    } cases[] = {
        {dir / "missing.kv", (dir / "missing.kv").string() + ": No such file or directory"},
        {dir.sub("directory.kv"), (dir / "directory.kv").string() + ": not a regular file"},
    };
    for (const auto& c : cases) {
        korvo_reader* r = nullptr;
        EXPECT_EQ(korvo_reader_open(&r, c.path.c_str()), KORVO_ERROR_IO) << c.path;
        EXPECT_EQ(r, nullptr);
        LibraryReporter report;
        File archive;
        EXPECT_EQ(openArchiveFile(c.path.string(), report, archive), KORVO_ERROR_IO);
        EXPECT_EQ(report.error(), c.message);
        char text[512];
        EXPECT_EQ(korvo_reader_open_explained(&r, c.path.c_str(), text, sizeof text), KORVO_ERROR_IO);
        EXPECT_EQ(std::string(text), c.message);
        const testing::RunResult tested = runKorvo(dir.path(), {"--test", c.path.string()});
        EXPECT_EQ(tested.err, "korvo: " + c.message + "\n");
    }
}

// Memory archives are named so in messages.
TEST(ReaderOpen, MemoryArchiveIsNamedInItsMessages) {
    const std::string bytes = "not an archive\n";
    const Opened through = openedThrough(
        [&](LibraryReporter&, File& archive) {
            archive = File::fromMemory(bytes.data(), bytes.size());
            return KORVO_OK;
        },
        ArchiveReader::kMemoryName);
    EXPECT_EQ(through.status, KORVO_ERROR_NOT_ARCHIVE);
    EXPECT_EQ(through.message, std::string(ArchiveReader::kMemoryName) + ": not a korvo file");
    korvo_reader* r = nullptr;
    EXPECT_EQ(korvo_reader_open_memory(&r, nullptr, 0), KORVO_ERROR_NOT_ARCHIVE);
    EXPECT_EQ(r, nullptr);

    // The explained open: the message whole, cut to its buffer with the
    // NUL kept, and "" for an open that succeeds.
    const std::string whole = through.message;
    char text[64];
    EXPECT_EQ(korvo_reader_open_memory_explained(&r, bytes.data(), bytes.size(), text, sizeof text),
              KORVO_ERROR_NOT_ARCHIVE);
    EXPECT_EQ(std::string(text), whole);
    char cut[6] = "xxxxx";
    EXPECT_EQ(korvo_reader_open_memory_explained(&r, bytes.data(), bytes.size(), cut, sizeof cut),
              KORVO_ERROR_NOT_ARCHIVE);
    EXPECT_EQ(std::string(cut), whole.substr(0, 5));
    EXPECT_EQ(korvo_reader_open_memory_explained(&r, bytes.data(), bytes.size(), nullptr, 0),
              KORVO_ERROR_NOT_ARCHIVE);
    const std::string& good = sample().archive;
    EXPECT_EQ(korvo_reader_open_memory_explained(&r, good.data(), good.size(), text, sizeof text), KORVO_OK);
    EXPECT_STREQ(text, "");
    korvo_reader_free(r);
}

// Calls out of order are refused, saying why, and change nothing else: the
// reader goes on as if they had not been made.
TEST(ReaderOrder, CallsOutOfOrderAreRefusedAndChangeNothingElse) {
    const std::string& archive = sample().archive;
    OpenReader open(archive.data(), archive.size());
    korvo_reader* r = open.r;
    ASSERT_NE(r, nullptr);
    char buffer[4096];
    std::size_t got = 99;
    const auto refused = [&](korvo_status status, const char* why) {
        EXPECT_EQ(status, KORVO_ERROR_ARGUMENT) << why;
        EXPECT_STREQ(korvo_reader_error(r), why);
    };
    refused(korvo_reader_read(r, buffer, sizeof buffer, &got), "no entry begun: korvo_reader_next comes first");
    EXPECT_EQ(got, 0u);
    ASSERT_EQ(korvo_reader_next(r, nullptr, nullptr), KORVO_OK);
    refused(korvo_reader_read(r, buffer, 0, &got), "no room to read into");
    refused(korvo_reader_extract_all(r, nullptr), "extraction is for a fresh reader only");
    refused(korvo_reader_set_dictionary_directory(r, "/tmp"), "dictionaries are chosen before the body is decoded only");
    refused(korvo_reader_read(r, nullptr, sizeof buffer, &got), "no buffer given");
    refused(korvo_reader_read(r, buffer, sizeof buffer, nullptr), "no count given");
    std::string first;
    while (korvo_reader_read(r, buffer, sizeof buffer, &got) == KORVO_OK && got > 0) first.append(buffer, got);
    EXPECT_EQ(first.size(), 3000u);
    korvo_status status = KORVO_OK;
    std::size_t entries = 1;
    while ((status = korvo_reader_next(r, nullptr, nullptr)) == KORVO_OK) ++entries;
    EXPECT_EQ(status, KORVO_END) << korvo_reader_error(r);
    EXPECT_EQ(entries, 2u);
    EXPECT_EQ(korvo_reader_next(r, nullptr, nullptr), KORVO_END);  // again
    refused(korvo_reader_read(r, buffer, sizeof buffer, &got), "no entry left");
}

// A null handle or pointer is refused by every call, never followed.
TEST(ReaderArguments, NullHandlesAndPointersAreRefused) {
    const std::string& archive = sample().archive;
    OpenReader open(archive.data(), archive.size());
    korvo_reader* r = open.r;
    ASSERT_NE(r, nullptr);
    korvo_reader* made = nullptr;
    char buffer[8];
    std::size_t got = 0;
    korvo_entry_info info{};
    const struct {
        const char* call;
        korvo_status status;
    } cases[] = {
        {"open, no handle", korvo_reader_open(nullptr, "x.kv")},
        {"open, no path", korvo_reader_open(&made, nullptr)},
        {"open_memory, no handle", korvo_reader_open_memory(nullptr, archive.data(), archive.size())},
        {"open_memory, no data", korvo_reader_open_memory(&made, nullptr, 5)},
        {"entry, no reader", korvo_reader_entry(nullptr, 0, nullptr, nullptr)},
        {"entry, past the last", korvo_reader_entry(r, 2, nullptr, nullptr)},
        {"entry_info, no reader", korvo_reader_entry_info(nullptr, 0, &info)},
        {"entry_info, no info", korvo_reader_entry_info(r, 0, nullptr)},
        {"next, no reader", korvo_reader_next(nullptr, nullptr, nullptr)},
        {"read, no reader", korvo_reader_read(nullptr, buffer, sizeof buffer, &got)},
        {"extract_all, no reader", korvo_reader_extract_all(nullptr, nullptr)},
        {"set_progress, no reader", korvo_reader_set_progress(nullptr, nullptr, nullptr)},
        {"set_notice, no reader", korvo_reader_set_notice(nullptr, nullptr, nullptr)},
        {"set_dictionary_directory, no reader", korvo_reader_set_dictionary_directory(nullptr, nullptr)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.status, KORVO_ERROR_ARGUMENT) << c.call;
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(korvo_reader_has_hashes(nullptr), 0);
    EXPECT_EQ(korvo_reader_count(nullptr), 0u);
    EXPECT_STREQ(korvo_reader_error(nullptr), "");
    korvo_reader_free(nullptr);
    // The reader refused nothing of its own: it reads as before.
    korvo_status status = KORVO_OK;
    EXPECT_EQ(readAll(r, 512, status).size(), 2u);
    EXPECT_EQ(status, KORVO_END) << korvo_reader_error(r);
}

}  // namespace
}  // namespace korvo::reader_test
