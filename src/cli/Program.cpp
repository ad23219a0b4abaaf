#include "cli/Program.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/ArchiveBody.hpp"
#include "archive/ArchiveCreation.hpp"
#include "archive/ArchiveExtraction.hpp"
#include "archive/ArchiveListing.hpp"
#include "archive/EntryFilters.hpp"
#include "archive/HeaderReader.hpp"
#include "archive/SystemError.hpp"
#include "cli/ConsoleReporter.hpp"
#include "cli/NameInput.hpp"
#include "cli/Options.hpp"
#include "cli/ProgressDisplay.hpp"
#include "cli/Signals.hpp"
#include "cli/SilencedOutput.hpp"
#include "cli/Statistics.hpp"
#include "cli/Usage.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "filters/Filter.hpp"
#include "model/CodingState.hpp"
#include "model/ModelArray.hpp"
#include "platform/Clock.hpp"
#include "platform/DirectoryHandle.hpp"
#include "platform/File.hpp"
#include "platform/PrintableName.hpp"
#include "platform/RunFailed.hpp"
#include "textfilter/TextRun.hpp"

#ifndef KORVO_VERSION
#define KORVO_VERSION "0.1.0"
#endif

namespace korvo {

namespace {

[[noreturn]] void failOn(const std::string& name) {
    reportSystemError(name);
    throw RunFailed{};
}

// Whether the run may go on with the archive as it was found (`openError`:
// errno of a failed open). An existing archive is never replaced, so files or
// a level with it are refused; listing, testing and extracting elsewhere need
// one; something there that cannot be read is never replaced either.
bool admitted(const Options& options, bool existing, int openError) {
    const std::string& name = options.archiveName;
    if (existing && (options.levelGiven || !options.fileNames.empty())) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s exists and is never replaced; give its name alone to extract or compare it\n",
                     name.c_str());
        return false;
    }
    struct stat info;
    if (!existing && (options.needsExistingArchive() || ::lstat(name.c_str(), &info) == 0)) {
        reportSystemError(name, openError);
        return false;
    }
    return true;
}

// Gives the finished archive its name unless something took that name while
// it was written (another run creating the same archive): that is never
// replaced, and the temporary file goes with the failed run.
bool placeArchive(const std::string& temporaryPath, const std::string& archiveName) {
    switch (renameNoReplace(temporaryPath, archiveName)) {
    case PathStatus::Ok:
        return true;
    case PathStatus::Exists:
        std::fflush(stdout);
        std::fprintf(stderr, "%s: created by another run meanwhile, not replaced\n", printable(archiveName).c_str());
        return false;
    default:
        failOn(archiveName);
    }
}

// A new archive is made only of files: without one to store, the run fails
// and leaves nothing, so that a mistyped archive name creates no archive.
[[noreturn]] void refuseEmptyArchive(const std::string& name, const char* why) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", escapedArgument(name).c_str(), why);
    throw RunFailed{};
}

// Writes the header of the new archive under its temporary name (removed if
// the run fails) and opens it again to code the body after it.
File createArchive(const Options& options, TextRun& text, std::string& temporaryPath, NewHeader& header) {
    const std::string& name = options.archiveName;
    InputNames given{options.fileNames, false};
    if (given.names.empty()) given = readNamesFromInput();
    if (given.names.empty() && !given.leftOut)
        refuseEmptyArchive(name, "no such archive, and no files named to create it");
    installSignalHandlers();
    if (!pendingArchiveFits(temporaryArchivePattern(name).size())) {
        errno = ENAMETOOLONG;
        failOn(name);
    }
    NewArchive created = createTemporaryArchive(name);
    temporaryPath = created.temporaryPath;
    setPendingArchive(temporaryPath);
    header = writeNewHeader(created, name, options.level, given.names, text, !options.quiet);
    header.inputsLeftOut = header.inputsLeftOut || given.leftOut;
    if (header.entries.empty()) refuseEmptyArchive(name, "no file left to archive, none created");
    File archive = File::open(temporaryPath, "r+b");
    if (!archive) failOn(name);
    return archive;
}

// A file beside the program under the name of a built-in dictionary is
// never read; the user is told, unless quiet.
void noticeShadowedDictionaries(const Options& options, const TextRun& text) {
    if (options.quiet) return;
    for (const std::string& path : text.dictionarySet().shadowedFiles()) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: ignored, a dictionary of that name is built in\n", printable(path).c_str());
    }
}

BodyMode bodyMode(const Options& options, bool existing) {
    if (!existing) return BodyMode::Compress;
    return options.mode == Options::Mode::Test ? BodyMode::Test : BodyMode::Extract;
}

// The progress display, on a terminal only and never with --quiet; a tested
// body prints on a stream of its own, since standard output is silenced.
struct Progress {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream{nullptr, std::fclose};
    std::optional<ProgressDisplay> display;

    Progress(const Options& options, BodyMode mode, std::int64_t startTime) {
        if (options.quiet || !::isatty(STDOUT_FILENO)) return;
        std::FILE* out = stdout;
        if (mode == BodyMode::Test) {
            stream.reset(::fdopen(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3), "w"));
            if (!stream) return;
            out = stream.get();
        }
        display.emplace(out, startTime);
    }
    BodyProgress* get() { return display ? &*display : nullptr; }
    void clear() {
        if (display) display->clear();
    }
};

void printTestResult(const std::string& name, const BodySummary& body) {
    if (!body.failed) {
        std::printf("%s: %d files, %lld bytes, decoded without error\n", name.c_str(), body.entries,
                    static_cast<long long>(body.total));
    }
}

// The exit code of a command line that names no archive to work on.
std::optional<int> answered(const Options& options) {
    switch (options.request) {
    case Options::Request::Usage:
        printUsage();
        if (options.exitCode != 0) {
            std::fflush(stdout);
            std::fprintf(stderr, "No archive named after the options\n");
        }
        return options.exitCode;
    case Options::Request::Version:
        std::printf("korvo " KORVO_VERSION "\n");
        return 0;
    case Options::Request::Refused:
        return 1;
    case Options::Request::Run:
        break;
    }
    return std::nullopt;
}

// The run's outline: the options, the archive opened or created, its header
// read, its body coded entry by entry, the result.
int run(const std::vector<std::string>& arguments, std::int64_t startTime, DictionaryCache* dictionaries) {
    const Options options = parseOptions(arguments);
    if (const std::optional<int> code = answered(options)) return *code;
    // Quiet silences the per-file lines and notices, never the listing that
    // was asked for.
    SilencedOutput silenced;
    if (options.quiet && options.mode != Options::Mode::List) silenced.silence();
    const std::string& name = options.archiveName;
    ignoreFileSizeSignal();
    CodingState state;
    TextRun text(dictionaries);
    ConsoleReporter report;
    state.images = &report;
    const FilterContext context{state, text, report};
    File archive = File::open(name, "rb");
    const bool existing = archive.isOpen();
    if (!admitted(options, existing, errno)) return 1;
    if (options.mode != Options::Mode::List) noticeShadowedDictionaries(options, text);
    std::string temporaryPath;
    NewHeader created;
    if (!existing) archive = createArchive(options, text, temporaryPath, created);

    state.level = readIdentification(archive, name);
    std::vector<EntryLine> entries;
    if (existing) entries = readEntryLines(archive, name);
    else archive.seekEnd();
    if (options.mode == Options::Mode::List) {
        listEntries(entries);
        return 0;
    }
    state.history.create(state.level);
    // Stored names are resolved below the current directory, or below the one
    // --directory names.
    DirectoryHandle extractionDirectory;
    if (existing) {
        installSignalHandlers();
        const std::string below = options.directory.empty() ? "." : options.directory;
        extractionDirectory = DirectoryHandle::open(below);
        if (!extractionDirectory.isOpen()) failOn(below);
    }
    const BodyMode mode = bodyMode(options, existing);
    Progress progress(options, mode, startTime);
    ArithmeticCoder coder(existing ? ArithmeticCoder::Mode::Decompress : ArithmeticCoder::Mode::Compress, archive,
                          state);
    if (mode == BodyMode::Test) silenced.silence();
    const BodySummary body =
        existing ? extractBody(archive, name, entries, mode, extractionDirectory, coder, context, progress.get())
                 : codeBody(archive, created.entries, coder, context, progress.get());

    if (mode == BodyMode::Test) {
        if (!options.quiet) silenced.restore();
        progress.clear();
        printTestResult(name, body);
    } else {
        archive.seekEnd();
        printStatistics(existing, body.total, archive.tell(), clockMilliseconds() - startTime);
    }
    if (!archive.close()) failOn(name);
    if (!existing) {
        if (!placeArchive(temporaryPath, name)) return 1;
        clearPendingArchive();
    }
    // An input left out or changed keeps the archive made of the others.
    return body.failed || text.streamFailed() || created.inputsLeftOut || body.inputChanged ? 1 : 0;
}

void reportOutOfMemory() {
    std::fflush(stdout);
    std::fprintf(stderr, "Out of memory\n");
}

}  // namespace

int runKorvo(const std::vector<std::string>& arguments, DictionaryCache* dictionaries) {
    const std::int64_t start = clockMilliseconds();
    MemoryAccount::startRun();
    saveSignalHandlers();
    int code;
    try {
        code = run(arguments, start, dictionaries);
    } catch (const RunFailed&) {
        code = 1;
    } catch (const OutOfMemory&) {
        reportOutOfMemory();
        code = 1;
    } catch (const std::bad_alloc&) {
        reportOutOfMemory();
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
