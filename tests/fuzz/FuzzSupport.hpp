// Shared helpers of the fuzz targets: a quiet process (standard output goes
// to /dev/null), a fresh scratch directory per input that the target works
// in and that is removed afterwards, and a bound on the size of any file the
// process writes. Only the blocks of the model tables (cleared when handed
// out again) and the dictionary cache (loads of the shipped dictionaries and
// their catalogue, which no input changes) are kept between inputs; nothing
// else is reset: the engine keeps no state of its own between runs, so state
// that leaks from one input into the next is a finding (see
// tests/fuzz/regressions/).
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "archive/EntryLine.hpp"
#include "archive/IntegrityRecord.hpp"
#include "archive/ReadLine.hpp"
#include "cli/Program.hpp"
#include "platform/ContentHash.hpp"
#include "model/ModelArray.hpp"
#include "support/BareArchive.hpp"
#include "support/TempDir.hpp"
#include "textfilter/DictionaryCache.hpp"

// The sanitizers' runtime, present in the libFuzzer build and in a replay
// build with the sanitizers; a plain replay build has none.
#if defined(__SANITIZE_ADDRESS__)
#define KORVO_FUZZ_SANITIZER_RUNTIME 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVO_FUZZ_SANITIZER_RUNTIME 1
#endif
#endif
#ifdef KORVO_FUZZ_SANITIZER_RUNTIME
#include <sanitizer/common_interface_defs.h>
#endif

namespace korvo::fuzz {

namespace fs = std::filesystem;

// Standard error as it was at start, for the sanitizers' reports while
// quietly() has sent fd 2 to /dev/null.
inline int& savedStandardError() {
    static int fd = -1;
    return fd;
}

// The model tables of a level, kept between inputs: every run creates the
// same tables, and mapping them afresh (the kernel zeroing each page as the
// run first touches it, for the allocator's large blocks too) cost more
// than the coding of a small input. A block given back is kept by its size
// and cleared when it is handed out again (unless its owner sets every
// element itself).
inline std::vector<std::pair<std::size_t, void*>>& keptTables() {
    static std::vector<std::pair<std::size_t, void*>> kept;
    return kept;
}

inline void* obtainTable(std::size_t bytes, bool zeroed) {
    auto& kept = keptTables();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->first != bytes) continue;
        void* block = it->second;
        kept.erase(it);
        if (zeroed) std::memset(block, 0, bytes);
        return block;
    }
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
}

inline void giveTable(void* block, std::size_t bytes) { keptTables().emplace_back(bytes, block); }

// The dictionary loads and the catalogue every input's runs share: reading
// the dictionaries again for each run cost more than coding a small input.
inline korvo::DictionaryCache& sharedDictionaries() {
    static korvo::DictionaryCache cache;
    return cache;
}

// The model tables every input's runs share, from 64 KiB up: below, a table
// costs its allocator little.
inline const korvo::TableMemory keptTableMemory{obtainTable, giveTable, std::int64_t{64} << 10};

// Runs the whole program in-process, sharing the dictionary cache and the
// kept tables.
inline int runProgram(const std::vector<std::string>& arguments) {
    return korvo::runKorvo(arguments, &sharedDictionaries(), &keptTableMemory);
}

// Called once from LLVMFuzzerInitialize: standard output to /dev/null (the
// program prints a line per file and a progress counter), sanitizer reports
// to a copy of standard error, files limited to 256 MiB (a write beyond
// fails with EFBIG instead of filling the disk).
inline void quietProcess() {
    std::fflush(stdout);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        ::dup2(devNull, 1);
        ::close(devNull);
    }
    savedStandardError() = ::dup(2);
#ifdef KORVO_FUZZ_SANITIZER_RUNTIME
    if (savedStandardError() >= 0)
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(savedStandardError())));
#endif
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t{256} << 20;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A directory of its own for one input: <base>/korvo-fuzz-XXXXXX/work. The
// target runs inside work/; on destruction the process returns to the
// directory it came from and everything is removed. escaped() is true when
// something other than work/ appeared beside it (a file written outside the
// working directory).
class Scratch {
public:
    Scratch() : work_(outer_ / "work") {
        fs::create_directory(work_);
        previous_ = fs::current_path();
        fs::current_path(work_);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const fs::path& work() const { return work_; }
    const fs::path& outer() const { return outer_.path(); }

    // Entries beside work/ other than those listed as expected.
    bool escaped(const std::vector<std::string>& expected = {}) const {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(outer_.path(), ignored)) {
            const std::string name = entry.path().filename().string();
            if (name == "work") continue;
            bool known = false;
            for (const std::string& e : expected) known = known || e == name;
            if (!known) return true;
        }
        return false;
    }

private:
    testing::TempDir outer_{"korvo-fuzz"};  // removed after the process has left it
    fs::path work_;
    fs::path previous_;
};

// Runs `run` with standard error sent to /dev/null (the program's messages
// about the input); the harness's own messages still reach standard error.
template <typename Run>
int quietly(Run run) {
    std::fflush(stderr);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull < 0) return run();
    const int saved = ::dup(2);
    ::dup2(devNull, 2);
    ::close(devNull);
    const int code = run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    return code;
}

// Runs `run` with standard output sent to `path` instead of /dev/null.
template <typename Run>
int withStdoutTo(const fs::path& path, Run run) {
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (saved < 0 || file < 0) std::abort();
    ::dup2(file, 1);
    ::close(file);
    const int code = run();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    return code;
}

inline void writeBytes(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The header lines as the program's line reader sees them: a line feed ends
// a line, carriage returns are dropped, 511 bytes at most (the next byte is
// lost), and a line cut off by 0x1A or the end is no line. `lastKept` is the
// input offset of the last byte kept in the line.
inline constexpr std::size_t kMaxHeaderLine = 511;
struct HeaderLine {
    std::string text;
    std::size_t lastKept = 0;
};

inline std::optional<HeaderLine> nextHeaderLine(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    HeaderLine line;
    while (at < size) {
        const std::uint8_t c = data[at++];
        if (c == 0x1A) return std::nullopt;
        if (c == '\n') return line;
        if (c == '\r') continue;
        if (line.text.size() == kMaxHeaderLine) return line;
        line.text.push_back(static_cast<char>(c));
        line.lastKept = at - 1;
    }
    return std::nullopt;
}

// The highest level an archive input is given: KORVO_FUZZ_MAX_LEVEL (0, 1
// or 2) when set, else `otherwise`.
inline int highestLevel(int otherwise) {
    const char* level = std::getenv("KORVO_FUZZ_MAX_LEVEL");
    return level && *level >= '0' && *level <= '2' ? *level - '0' : otherwise;
}

// What boundArchive found of an input's first line.
struct ArchiveInput {
    bool identified = false;     // it begins with "korvo -"
    std::size_t afterFirst = 0;  // where the line after it begins
    std::size_t levelAt = 0;     // the offset of its level character
};

// Keeps the model tables of an archive input small: the level character of
// a first line that identifies an archive is forced to 0..maxLevel, and an
// archive that declares more than 64 KiB in all at level 0 (the body is read
// raw, entries go past the progress counter's 16 KiB) or more than 1 KiB at
// levels 1 and 2 (every byte goes through the models) is refused: false,
// and the input is not used.
inline bool boundArchive(std::vector<std::uint8_t>& archive, int maxLevel, ArchiveInput& input) {
    constexpr std::int64_t kMaxDeclaredRaw = 64 * 1024;
    constexpr std::int64_t kMaxDeclaredModelled = 1024;
    std::size_t at = 0;
    const std::optional<HeaderLine> first = nextHeaderLine(archive.data(), archive.size(), at);
    input.afterFirst = at;
    input.identified = first && first->text.compare(0, 7, "korvo -") == 0;
    if (!input.identified) return true;
    input.levelAt = first->lastKept;
    std::uint8_t& level = archive[input.levelAt];
    if (level < '0' || level > '0' + maxLevel) level = static_cast<std::uint8_t>('0' + level % (maxLevel + 1));
    const std::int64_t limit = level == '0' ? kMaxDeclaredRaw : kMaxDeclaredModelled;
    std::int64_t total = 0;
    while (const std::optional<HeaderLine> line = nextHeaderLine(archive.data(), archive.size(), at)) {
        const std::int64_t entry = korvo::parseEntrySize(line->text);
        if (entry < 0) break;
        total += entry;
        if (total > limit) return false;
    }
    return true;
}

// For an archive that extracted with exit 0 into `directory`: empty when it
// has no integrity record or when the file at every entry's name hashes to
// the entry's hash; else what differs.
inline std::string recordMismatch(const std::string& archive, const fs::path& directory) {
    const std::size_t firstEnd = archive.find('\n');
    std::string first = archive.substr(0, firstEnd);
    first.erase(std::remove(first.begin(), first.end(), '\r'), first.end());
    if (firstEnd == std::string::npos || !korvo::announcesRecord(first)) return {};
    const std::size_t headerEnd = archive.find('\x1A', firstEnd);
    if (headerEnd == std::string::npos) return "accepted without a header end";
    const std::size_t length = korvo::testing::recordLength(archive);
    if (length > archive.size()) return "accepted with a record longer than the archive";
    const std::vector<std::uint8_t> bytes(archive.end() - length, archive.end());
    const std::optional<korvo::IntegrityRecord> record = korvo::parseRecord(bytes);
    if (!record) return "accepted with a record that does not parse";
    std::size_t entry = 0;
    for (std::size_t at = firstEnd + 1; at < headerEnd;) {
        const std::size_t end = std::min(archive.find('\n', at), headerEnd);
        std::string line = archive.substr(at, end - at);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        at = end + 1;
        const std::optional<korvo::EntryLine> parsed = korvo::parseEntryLine(line);
        if (!parsed) return "accepted with a damaged entry line";
        if (entry >= record->entries.size()) return "more entries than the record holds";
        const std::string content = readBytes(directory / parsed->name);
        if (korvo::contentHash(content.data(), content.size()) != record->entries[entry].hash)
            return "file does not match its hash: " + parsed->name;
        ++entry;
    }
    return entry == record->entries.size() ? std::string() : "fewer entries than the record holds";
}

}  // namespace korvo::fuzz
