#include "cli/Program.hpp"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/SystemError.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "archive/EntryCoding.hpp"
#include "archive/ExtractionPath.hpp"
#include "filters/MakeFilter.hpp"
#include "archive/NameList.hpp"
#include "archive/ReadLine.hpp"
#include "filters/ClassifyFile.hpp"
#include "model/CodingState.hpp"
#include "model/ModelArray.hpp"
#include "platform/Clock.hpp"
#include "platform/File.hpp"
#include "platform/RunFailed.hpp"
#include "cli/ConsoleReporter.hpp"
#include "filters/SegmentType.hpp"
#include "textfilter/TextRun.hpp"

#ifndef KORVO_VERSION
#define KORVO_VERSION "0.1.0"
#endif

namespace korvo {

namespace {

constexpr int kDefaultLevel = 4;

void printUsage() {
    std::printf(
        "korvo " KORVO_VERSION " archiver, compression by context mixing\n"
        "Copyright (C) 2026 the korvo developers. Free software under the MIT licence.\n"
        "\nTo compress:\n  korvo -level archive files... (archive will be created)\nor (Windows):\n"
        "  dir/b | korvo archive  (file names read from input)\n\nlevel: -0 = store, -1 -2 -3 = faster "
        "(uses 21, 28, 42 MB)\n-4 -5 -6 -7 -8 = smaller (uses 120, 225, 450, 900, 1800 MB)\nlevel -%d is "
        "default\n\nTo extract or compare:\n  korvo archive  (extracts to stored names)\n\nTo view contents: "
        "more < archive\n\n",
        kDefaultLevel);
}

// The archive being created is written under a temporary name beside it and
// renamed into place only when the run has completed; on an error or a
// signal the temporary file is removed.
char pendingArchive[4096];

void removePendingArchive() {
    if (pendingArchive[0]) ::unlink(pendingArchive);
    pendingArchive[0] = 0;
}

extern "C" void onTerminatingSignal(int signal) {
    if (pendingArchive[0]) ::unlink(pendingArchive);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The handlers in place before a run, given back when it ends, so that a
// run inside a longer-lived process (tests, fuzzing) leaves its signals as
// it found them.
struct SavedHandler {
    int signal;
    void (*handler)(int);
};
SavedHandler savedHandlers[] = {{SIGINT, SIG_DFL}, {SIGTERM, SIG_DFL}, {SIGHUP, SIG_DFL}, {SIGPIPE, SIG_DFL},
                                {SIGXFSZ, SIG_DFL}};
bool handlersSaved = false;

void saveSignalHandlers() {
    if (handlersSaved) return;
    for (SavedHandler& saved : savedHandlers) {
        saved.handler = std::signal(saved.signal, SIG_DFL);
        if (saved.handler == SIG_ERR) saved.handler = SIG_DFL;
        std::signal(saved.signal, saved.handler);
    }
    handlersSaved = true;
}

void restoreSignalHandlers() {
    if (!handlersSaved) return;
    for (const SavedHandler& saved : savedHandlers) std::signal(saved.signal, saved.handler);
    handlersSaved = false;
}

void installSignalHandlers() {
    std::signal(SIGINT, onTerminatingSignal);
    std::signal(SIGTERM, onTerminatingSignal);
    std::signal(SIGHUP, onTerminatingSignal);
    // Standard output closed by its reader (korvo ... | head).
    std::signal(SIGPIPE, onTerminatingSignal);
}

std::int32_t sortKey(int type, const TextDetection& text) {
    std::int64_t inner = 524271 - 16 * std::int64_t{text.mainDictIndex} - 128 * std::int64_t{type} -
                         std::int64_t{text.shortDictIndex};
    auto key = static_cast<std::uint32_t>(2048 * inner - text.options);
    return static_cast<std::int32_t>(key);
}

bool storableName(const std::string& name, std::int64_t size) {
    if (name.find_first_of(std::string("\n\r\x1A", 3)) != std::string::npos) return false;
    return std::to_string(size).size() + 1 + name.size() <= kMaxLineBytes;
}

// Writes the header line of one file; a file that cannot be opened, or whose
// name cannot be stored, is reported and left out.
void writeHeaderLine(File& archive, const std::string& name, std::int64_t& total) {
    File file = File::open(name, "rb");
    if (!file) {
        reportSystemError(name);
        return;
    }
    const std::int64_t size = file.size();
    if (!storableName(name, size)) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: name cannot be stored in an archive, left out\n", name.c_str());
        return;
    }
    total += size;
    if (size < 0 || total > INT32_MAX) {
        std::fflush(stdout);
        std::fprintf(stderr, "File sizes must total less than 2 gigabytes\n");
        archive.writeText("-1\tError: over 2 GB\r\n");
        throw RunFailed{};
    }
    archive.writeText(std::to_string(size) + "\t" + name + "\r\n");
}

std::vector<std::string> readNamesFromInput() {
    std::printf("Enter names of files to compress, followed by blank line\n");
    std::fflush(stdout);
    std::vector<std::string> names;
    File input = File::standardInput();
    while (std::optional<std::string> line = readLine(input)) {
        if (line->empty()) break;
        names.push_back(*line);
    }
    return names;
}

// Creates the new archive under a temporary name and writes its header.
// Returns the temporary path.
std::string createArchive(const std::string& archiveName, char levelChar, const std::vector<std::string>& given,
                          TextRun& text) {
    std::string temp = archiveName + ".korvo-XXXXXX";
    if (temp.size() >= sizeof pendingArchive) {
        errno = ENAMETOOLONG;
        reportSystemError(archiveName);
        throw RunFailed{};
    }
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back(0);
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        reportSystemError(archiveName);
        throw RunFailed{};
    }
    temp.assign(pattern.data());
    std::strcpy(pendingArchive, temp.c_str());
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
        reportSystemError(archiveName);
        throw RunFailed{};
    }
    File archive(stream);
    archive.writeText(std::string("korvo -") + levelChar + "\r\n");

    std::vector<std::string> names = given.empty() ? readNamesFromInput() : given;
    names = expandDirectories(names);
    // A directory named among the files can hold the archive being written;
    // it is never one of its own files.
    struct stat self;
    if (::fstat(::fileno(stream), &self) == 0) {
        std::erase_if(names, [&self](const std::string& name) {
            struct stat info;
            return ::stat(name.c_str(), &info) == 0 && info.st_dev == self.st_dev && info.st_ino == self.st_ino;
        });
    }

    std::multimap<std::int32_t, std::string> ordered;
    for (const std::string& name : names) {
        const SegmentType type = classifyFile(name, text);
        ordered.emplace(sortKey(segmentCode(type), text.detection), name);
    }
    std::int64_t total = 0;
    for (const auto& entry : ordered) writeHeaderLine(archive, entry.second, total);
    archive.putByte(0x1A);
    if (!archive.close()) {
        reportSystemError(archiveName);
        throw RunFailed{};
    }
    return temp;
}

int run(const std::vector<std::string>& arguments, std::int64_t startTime) {
    std::vector<std::string> args = arguments;
    if (args.empty()) {
        printUsage();
        return 0;
    }
    if (args[0] == "--help") {
        printUsage();
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("korvo " KORVO_VERSION "\n");
        return 0;
    }
    char levelChar = static_cast<char>('0' + kDefaultLevel);
    if (!args[0].empty() && args[0][0] == '-') {
        auto option = static_cast<signed char>(args[0].size() > 1 ? args[0][1] : 0);
        if (option < 32) option = ' ';
        if (option < '0' || option > '9') {
            std::fprintf(stderr, "Bad option -%c (use -0 to -9)\n", option);
            return 1;
        }
        levelChar = option;
        args.erase(args.begin());
        if (args.empty()) {
            printUsage();
            return 1;
        }
    }
    const std::string archiveName = args[0];
    const std::vector<std::string> fileNames(args.begin() + 1, args.end());

    // Past a file-size limit a write fails with EFBIG and is reported like
    // any other write error, instead of the signal ending the run.
    std::signal(SIGXFSZ, SIG_IGN);
    CodingState state;
    TextRun text;
    ConsoleReporter report;
    state.images = &report;
    const FilterContext context{state, text, report};
    File archive = File::open(archiveName, "rb");
    const bool extracting = archive.isOpen();
    std::string tempName;
    if (!extracting) {
        const int reason = errno;
        struct stat info;
        if (::lstat(archiveName.c_str(), &info) == 0) {
            // Something is there that cannot be read: never replace it.
            reportSystemError(archiveName, reason);
            return 1;
        }
        installSignalHandlers();
        tempName = createArchive(archiveName, levelChar, fileNames, text);
        archive = File::open(tempName, "r+b");
        if (!archive) {
            reportSystemError(archiveName);
            throw RunFailed{};
        }
    }

    std::optional<std::string> first = readLine(archive);
    if (!first || first->compare(0, 7, "korvo -") != 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: not a korvo file\n", archiveName.c_str());
        throw RunFailed{};
    }
    int level = first->empty() ? -1 : static_cast<unsigned char>(first->back()) - '0';
    if (level < 0 || level > 9) level = kDefaultLevel;
    state.level = level;
    state.history.create(level);

    std::int64_t headerPosition = archive.tell();
    if (extracting) {
        int c;
        while ((c = archive.getByte()) >= 0 && c != 0x1A) {
        }
        if (c < 0) {
            std::fflush(stdout);
            std::fprintf(stderr, "Archive %s is incomplete\n", archiveName.c_str());
            throw RunFailed{};
        }
    } else {
        archive.seekEnd();
    }

    ArithmeticCoder coder(extracting ? ArithmeticCoder::Mode::Decompress : ArithmeticCoder::Mode::Compress, archive,
                          state);
    std::int64_t bodyPosition = archive.tell();
    std::int64_t total = 0;
    int exitCode = 0;
    bool truncationReported = false;
    std::string lastName;

    auto reportTruncation = [&](const std::string& name) {
        std::fflush(stdout);
        std::fprintf(stderr, "Archive %s is truncated: %s is incomplete\n", archiveName.c_str(), name.c_str());
        truncationReported = true;
        exitCode = 1;
    };

    for (;;) {
        archive.seek(headerPosition);
        std::optional<std::string> line = readLine(archive);
        if (!line) break;
        const std::int32_t size = parseEntrySize(*line);
        total += size;
        const std::size_t tab = line->find('\t');
        const std::string name = tab == std::string::npos ? std::string() : line->substr(tab + 1);
        std::printf("%d\t%s: ", static_cast<int>(size), name.c_str());
        state.fileSize = size;
        if (size < 0 || total < 0 || total > INT32_MAX) break;
        headerPosition = archive.tell();
        archive.seek(bodyPosition);
        lastName = name;
        // A stored name that leads outside the current directory is neither
        // written nor read: not even whether such a file exists is revealed.
        const bool outside = extracting && !isSafeExtractionName(name);
        File file = outside ? File() : File::open(name, "rb");

        if (extracting) {
            state.segmentType = 0;
            state.segmentType = coder.decompressByte();
            std::unique_ptr<Filter> filter = makeFilter(state.segmentType, &coder, context);
            bool complete;
            if (outside) {
                std::fflush(stdout);
                std::fprintf(stderr, "%s: refusing to write outside the current directory\n", name.c_str());
                complete = skipEntry(*filter, size);
            } else if (file) {
                complete = compareEntry(*filter, file, size);
            } else {
                File output;
                ExtractionOpen opened = createExtractedFile(name, output);
                if (opened == ExtractionOpen::Created) {
                    complete = extractEntry(*filter, output, size);
                    if (!output.close()) {
                        reportSystemError(name);
                        exitCode = 1;
                    }
                } else {
                    if (opened == ExtractionOpen::Unsafe) {
                        std::fflush(stdout);
                        std::fprintf(stderr, "%s: refusing to write outside the current directory\n", name.c_str());
                    } else {
                        reportSystemError(name);
                    }
                    complete = skipEntry(*filter, size);
                }
            }
            filter.reset();
            if (!complete || coder.truncated()) {
                if (!complete) std::printf("truncated  \n");
                reportTruncation(name);
                break;
            }
        } else {
            if (!file) {
                reportSystemError(name);
                throw RunFailed{};
            }
            state.segmentType = segmentCode(classifyFile(name, text));
            std::unique_ptr<Filter> filter = makeFilter(state.segmentType, &coder, context);
            compressEntry(*filter, file, size);
            std::printf(" -> %4d   \n", static_cast<int>(archive.tell() - bodyPosition));
        }
        file.close();
        bodyPosition = archive.tell();
    }

    if (!truncationReported) {
        archive.seek(bodyPosition);
        coder.flush();
        if (extracting && coder.truncated()) reportTruncation(lastName);
    }

    if (extracting && !fileNames.empty()) std::printf("No more files to extract\n");

    archive.seekEnd();
    const std::int64_t archiveSize = archive.tell();
    if (extracting) {
        std::printf("%d -> %d", static_cast<int>(archiveSize), static_cast<int>(total));
    } else {
        std::printf("%d -> %d", static_cast<int>(total), static_cast<int>(archiveSize));
    }
    const std::int64_t elapsed = clockMilliseconds() - startTime;
    if (archiveSize > 0 && total > 0 && elapsed > 0) {
        std::printf(" (%1.4f bpc) in %1.2f sec (%1.3f KB/sec)", double(archiveSize) * 8 / double(total),
                    double(elapsed) * 0.001, double(total) / double(elapsed));
    }
    std::printf("\n");

    if (!archive.close()) {
        reportSystemError(archiveName);
        throw RunFailed{};
    }
    if (!extracting) {
        if (std::rename(tempName.c_str(), archiveName.c_str()) != 0) {
            reportSystemError(archiveName);
            throw RunFailed{};
        }
        pendingArchive[0] = 0;
    }
    if (text.streamFailed()) exitCode = 1;
    return exitCode;
}

}  // namespace

int runKorvo(const std::vector<std::string>& arguments) {
    const std::int64_t start = clockMilliseconds();
    saveSignalHandlers();
    int code;
    try {
        code = run(arguments, start);
    } catch (const RunFailed&) {
        code = 1;
    } catch (const OutOfMemory&) {
        std::fflush(stdout);
        std::fprintf(stderr, "Out of memory\n");
        code = 1;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "Out of memory\n");
        code = 1;
    }
    restoreSignalHandlers();
    std::fflush(stdout);
    if (code != 0) removePendingArchive();
    // KORVO_MEMORY_REPORT=1: the booked peak of the model tables on standard
    // error, for comparing it with the resident memory the system measures.
    if (const char* report = std::getenv("KORVO_MEMORY_REPORT"); report && std::strcmp(report, "1") == 0) {
        std::fprintf(stderr, "booked peak: %lld bytes\n", static_cast<long long>(MemoryAccount::peak));
    }
    return code;
}

}  // namespace korvo
