// Fuzz target: the archive reader. The input is written as an archive into a
// fresh directory and korvo is run on it in-process, so the header parser,
// the decoder, every filter's decode and the extraction and comparison paths
// see arbitrary bytes.
//
// The level character is forced to 0..2, so that the model tables stay
// small. A level-0 body is read raw: its archives may declare up to 64 KiB in
// all (entries past the progress counter's 16 KiB), and header parsing, the
// filters and the text decoder are fuzzed fast through it. At levels 1 and 2
// every byte goes through the models, so archives declaring more than 1 KiB
// in all are skipped there and a run costs little more than the coding of
// its entries. KORVO_FUZZ_MAX_LEVEL=0 (or 1) lowers the highest level.
//
// The directory holds a file "c" (entries of that name are compared, not
// extracted), a symbolic link "l" to a file outside the directory and a
// symbolic link "d" to the directory above it. After the run nothing may
// have appeared outside the directory and "c" must be unchanged; from an
// archive with a damaged entry line nothing may have been extracted and the
// run must fail; and a level-0 archive that extracts cleanly must fail once
// a byte is appended to it (trailing data: at level 0 no decoder reads it).
// An archive with an integrity record that extracts with exit 0 has put
// files whose bytes match the record's hashes at every entry's name.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/Program.hpp"
#include "archive/EntryLine.hpp"
#include "archive/ReadLine.hpp"
#include "fuzz/FuzzSupport.hpp"

namespace {

const std::string kCompared = "compared file\n";

// True when the header (after the identification line, which ends at
// `at`) has a 0x1A and an entry line before it that is damaged: longer than
// the line limit, cut off by the 0x1A, not a size and a name, or taking the
// sizes to 2^31 or more.
bool headerDamaged(const std::vector<std::uint8_t>& archive, std::size_t at) {
    bool damaged = false;
    std::int64_t total = 0;
    std::string line;
    bool tooLong = false;
    for (; at < archive.size(); ++at) {
        const std::uint8_t c = archive[at];
        if (c == 0x1A) return damaged || !line.empty() || tooLong;
        if (c == '\r') continue;
        if (c != '\n') {
            if (line.size() == korvo::fuzz::kMaxHeaderLine) tooLong = true;
            else line.push_back(static_cast<char>(c));
            continue;
        }
        const std::optional<korvo::EntryLine> entry = korvo::parseEntryLine(line);
        if (entry) total += entry->size;
        damaged = damaged || tooLong || !entry || total > korvo::kMaxTotalSize;
        line.clear();
        tooLong = false;
    }
    return false;  // no 0x1A: incomplete, not damaged
}

// The names in the working directory before the run.
const std::vector<std::string> kPrepared = {"archive.kv", "c", "d", "l"};

std::vector<std::string> namesIn(const korvo::fuzz::fs::path& directory) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : korvo::fuzz::fs::directory_iterator(directory, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs korvo on `archive` in a fresh directory prepared as above and checks
// what must hold after any run; returns the exit code.
int extractChecked(const std::vector<std::uint8_t>& archive, bool damaged) {
    korvo::fuzz::Scratch scratch;
    korvo::fuzz::writeBytes(scratch.work() / "archive.kv", archive.data(), archive.size());
    korvo::fuzz::writeBytes(scratch.work() / "c", reinterpret_cast<const std::uint8_t*>(kCompared.data()),
                            kCompared.size());
    std::error_code ignored;
    korvo::fuzz::fs::create_symlink("../outside", scratch.work() / "l", ignored);
    korvo::fuzz::fs::create_directory_symlink("..", scratch.work() / "d", ignored);

    const int code = korvo::fuzz::quietly([] { return korvo::fuzz::runProgram({"archive.kv"}); });

    if (scratch.escaped()) {
        std::fprintf(stderr, "a file was written outside the working directory\n");
        std::abort();
    }
    if (korvo::fuzz::readBytes(scratch.work() / "c") != kCompared) {
        std::fprintf(stderr, "an existing file was changed\n");
        std::abort();
    }
    if (code == 0) {
        const std::string mismatch = korvo::fuzz::recordMismatch(
            std::string(archive.begin(), archive.end()), scratch.work());
        if (!mismatch.empty()) {
            std::fprintf(stderr, "an archive was accepted whose files do not match its record: %s\n", mismatch.c_str());
            std::abort();
        }
    }
    if (damaged && (code != 1 || namesIn(scratch.work()) != kPrepared)) {
        std::fprintf(stderr, "an archive with a damaged entry line was extracted from (exit %d)\n", code);
        std::abort();
    }
    return code;
}

}  // namespace

namespace {
int maxLevel = 2;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvo::fuzz::quietProcess();
    maxLevel = korvo::fuzz::highestLevel(maxLevel);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> archive(data, data + size);
    korvo::fuzz::ArchiveInput input;
    if (!korvo::fuzz::boundArchive(archive, maxLevel, input)) return -1;  // not added to the corpus

    const bool damaged = input.identified && headerDamaged(archive, input.afterFirst);
    const int code = extractChecked(archive, damaged);
    if (code == 0 && input.identified && archive[input.levelAt] == '0') {
        archive.push_back(0);
        if (extractChecked(archive, false) != 1) {
            std::fprintf(stderr, "a byte appended to a level-0 archive went unreported\n");
            std::abort();
        }
    }
    return 0;
}
