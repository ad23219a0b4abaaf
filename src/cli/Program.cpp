#include "cli/Program.hpp"

#include <algorithm>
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

#include "archive/EntryCoder.hpp"
#include "archive/HeaderWriter.hpp"
#include "archive/IntegrityRecord.hpp"
#include "archive/MemberSelection.hpp"
#include "archive/TemporaryArchive.hpp"
#include "cli/ArchiveListing.hpp"
#include "cli/ConsoleReporter.hpp"
#include "cli/Diagnostic.hpp"
#include "cli/NameInput.hpp"
#include "cli/Options.hpp"
#include "cli/PendingArchive.hpp"
#include "cli/PendingFileTable.hpp"
#include "platform/Plural.hpp"
#include "cli/ProgressDisplay.hpp"
#include "cli/Signals.hpp"
#include "cli/SilencedOutput.hpp"
#include "cli/StandardOutput.hpp"
#include "cli/Statistics.hpp"
#include "cli/SystemError.hpp"
#include "cli/Usage.hpp"
#include "library/ArchiveReader.hpp"
#include "library/ArchiveWriter.hpp"
#include "library/MessageText.hpp"
#include "model/LevelTable.hpp"
#include "model/ModelMemory.hpp"
#include "korvo.h"
#include "model/ModelArray.hpp"
#include "platform/Clock.hpp"
#include "platform/DirectoryHandle.hpp"
#include "platform/File.hpp"
#include "platform/InputFile.hpp"
#include "platform/PrintableName.hpp"
#include "platform/RunFailed.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

namespace {

[[noreturn]] void failOn(const std::string& name) {
    reportSystemError(name);
    throw RunFailed{};
}

void refuseArchive(const std::string& name, const char* why) {
    diagnostic("%s\n", message::refused(name, why).c_str());
}

// Whether the run may go on with the archive as it was found (`openError`:
// errno of a failed open). An existing archive is never replaced, so a level
// with it is refused (names after it are its members); listing, testing and
// extracting elsewhere need one; something there that cannot be read is
// never replaced either.
bool admitted(const Options& options, bool existing, int openError) {
    const std::string& name = options.archiveName;
    if (existing && (!options.excludes.empty() || options.nulNames)) {
        diagnostic("%s exists: --exclude and --null choose the files of a new archive\n", printable(name).c_str());
        return false;
    }
    if (existing && options.levelGiven) {
        diagnostic("%s exists and is never replaced; give its name alone to extract or compare it\n",
                   printable(name).c_str());
        return false;
    }
    if (existing) return true;
    struct stat info;
    const bool somethingThere = ::lstat(name.c_str(), &info) == 0;
    if (somethingThere && S_ISLNK(info.st_mode) && openError == ENOENT) {
        refuseArchive(name, "dangling symbolic link");
        return false;
    }
    if (options.needsExistingArchive() || somethingThere) {
        reportSystemError(name, openError);
        return false;
    }
    return true;
}

// A new archive is made only of files: without one to store, the run fails
// and leaves nothing, so that a mistyped archive name creates no archive.
[[noreturn]] void refuseEmptyArchive(const std::string& name, const char* why) {
    diagnostic("%s: %s\n", escapedArgument(name).c_str(), why);
    throw RunFailed{};
}

// A file beside the program under the name of a built-in dictionary is
// never read; the user is told, unless quiet.
void noticeShadowedDictionaries(const Options& options, const TextRun& text) {
    if (options.quiet) return;
    for (const std::string& path : text.dictionarySet().shadowedFiles()) {
        diagnostic("%s\n", message::dictionaryShadowed(path).c_str());
    }
}

// The progress display, on standard error when it is a terminal, never with
// --quiet: at the end of the entry's line when standard output is the same
// terminal, else (standard output redirected, or silenced while testing) on
// a line of its own. The reporter erases it before it prints.
struct Progress {
    ConsoleReporter& report;
    std::optional<ProgressDisplay> display;

    Progress(const Options& options, BodyMode mode, std::int64_t startTime, ConsoleReporter& reporter)
        : report(reporter) {
        if (options.quiet || !::isatty(STDERR_FILENO)) return;
        const bool inLine = mode != BodyMode::Test && sameTerminal(STDOUT_FILENO, STDERR_FILENO);
        display.emplace(stderr, inLine ? ProgressDisplay::Place::EndOfLine : ProgressDisplay::Place::OwnLine,
                        startTime);
        report.showProgressOn(&*display);
    }
    ~Progress() {
        clear();
        report.showProgressOn(nullptr);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    BodyProgress* get() { return display ? &*display : nullptr; }
    void clear() {
        if (display) display->clear();
    }

private:
    static bool sameTerminal(int a, int b) {
        struct stat first, second;
        return ::isatty(a) && ::isatty(b) && ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 &&
               first.st_rdev == second.st_rdev;
    }
};

// Every member named that selects no entry is an error, said after the
// others have been worked on; true when there was one.
bool reportUnmatched(const MemberSelection& selection, const std::vector<EntryLine>& entries) {
    const std::vector<std::string> missing = selection.unmatched(entries);
    for (const std::string& member : missing) diagnostic("%s: not in the archive\n", printable(member).c_str());
    return !missing.empty();
}

void printTestResult(const std::string& name, const BodySummary& body) {
    if (!body.failed) {
        std::printf("%s: %d file%s, %lld byte%s, decoded without error\n", printable(name).c_str(), body.entries,
                    plural(body.entries), static_cast<long long>(body.total), plural(body.total));
    }
}

// Creates the new archive `options` names from the files it names (or the
// names read from standard input), under a temporary name registered as the
// run's pending archive until it takes its own. The names are read below
// --directory, which must be one before any is; with none the run fails
// before anything is created, and a header that holds no file fails it too.
int create(const Options& options, std::int64_t startTime, TextRun& text, ConsoleReporter& report,
           ModelMemory& memory, PendingArchive& pending, int& level) {
    const std::string& name = options.archiveName;
    if (!options.directory.empty() && !DirectoryHandle::open(options.directory).isOpen()) failOn(options.directory);
    InputNames given{options.fileNames, false};
    if (given.names.empty()) given = readNamesFromInput(options.nulNames ? NameEnd::Nul : NameEnd::LineFeed);
    if (given.names.empty() && !given.leftOut)
        refuseEmptyArchive(name, "no such archive, and no files named to create it");
    installSignalHandlers();
    if (!PendingArchive::fits(temporaryArchivePattern(name).size())) {
        errno = ENAMETOOLONG;
        failOn(name);
    }
    ArchiveWriter writer(name, options.level - '0');
    writer.onTemporary([&pending](const std::string& path) { pending.set(path); });
    writer.addNames(std::move(given.names), InputChoice{options.directory, ExclusionPatterns(options.excludes)});
    const ArchiveWriter::Run run{text, report, report, &report, &memory};
    const NewHeader& header = writer.writeHeader(run);
    const bool leftOut = header.inputsLeftOut || given.leftOut;
    if (header.entries.empty()) refuseEmptyArchive(name, "no file left to archive, none created");
    level = writer.level();
    Progress progress(options, BodyMode::Compress, startTime, report);
    const BodySummary body = writer.writeBody(run, progress.get());
    progress.clear();
    printStatistics(false, body.total, writer.size(), clockMilliseconds() - startTime);
    if (writer.commit(report) == ArchiveWriter::Placed::Exists) {
        diagnostic("%s\n", message::createdMeanwhile(name).c_str());
        return 1;
    }
    pending.clear();
    // An input left out or changed keeps the archive made of the others.
    return body.failed || text.streamFailed() || leftOut || body.inputChanged ? 1 : 0;
}

// The exit code of a command line that names no archive to work on.
std::optional<int> answered(const Options& options) {
    switch (options.request) {
    case Options::Request::Usage:
        printUsage();
        if (options.exitCode != 0) {
            diagnostic("No archive named after the options\n");
        }
        return options.exitCode;
    case Options::Request::Version:
        std::printf("%s\n", korvo_version_string());
        return 0;
    case Options::Request::Refused:
        return 1;
    case Options::Request::Run:
        break;
    }
    return std::nullopt;
}

// The files a run leaves under temporary names until it completes: every
// one is registered in the process's table, which a signal empties.
struct RunFiles {
    PendingFileTable table;
    PendingArchive archive{table};
};

// The run's outline: the options, the archive opened or created, its header
// read, its body coded entry by entry, the result.
// `level` is the archive's level once it is known (for the out-of-memory
// message), -1 before.
int run(const std::vector<std::string>& arguments, std::int64_t startTime, DictionaryCache* dictionaries,
        ModelMemory& memory, RunFiles& files, int& level) {
    const Options options = parseOptions(arguments);
    if (const std::optional<int> code = answered(options)) return *code;
    if (options.archiveName.empty()) {
        diagnostic("The archive name is empty\n");
        return 1;
    }
    // Quiet silences the per-file lines and notices, never the listing that
    // was asked for.
    SilencedOutput silenced;
    if (options.quiet && options.mode != Options::Mode::List) silenced.silence();
    const std::string& name = options.archiveName;
    ignoreFileSizeSignal();
    TextRun text(dictionaries);
    ConsoleReporter report(options.quiet);
    const CodingRun codingRun{text, report, &report, &memory};
    // Something other than a regular file is never opened to wait on (a
    // FIFO) or read as it streams by (a pipe): an archive is read with seeks.
    File archive;
    std::int64_t archiveSize = 0;
    const InputStatus opened = openInputFile(name, archive, archiveSize);
    if (opened == InputStatus::NotRegular) {
        refuseArchive(name, "not a regular file");
        return 1;
    }
    const bool existing = opened == InputStatus::Ok;
    if (!admitted(options, existing, errno)) return 1;
    if (options.mode != Options::Mode::List) noticeShadowedDictionaries(options, text);
    if (!existing) return create(options, startTime, text, report, memory, files.archive, level);

    // The header is checked against the archive's record before anything
    // is decoded (the plain listing reads the header alone; the long one
    // shows what the record holds).
    const bool listing = options.mode == Options::Mode::List;
    ArchiveReader reader(std::move(archive), name, report);
    if (reader.open(!listing || options.longListing) != ArchiveReader::Status::Ok) throw RunFailed{};
    level = reader.level();
    const std::vector<EntryLine>& entries = reader.entries();
    const FoundRecord* record = reader.record();
    const MemberSelection members(options.fileNames);
    if (listing) {
        std::vector<EntryLine> listed;
        std::vector<EntryFacts> checks;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!members.selects(entries[i].name)) continue;
            listed.push_back(entries[i]);
            checks.push_back(record ? &record->record.entries[i] : nullptr);
        }
        if (options.longListing)
            std::fputs(longListing(listed, checks, {archiveSize, level, record != nullptr}).c_str(), stdout);
        else listEntries(listed);
        return reportUnmatched(members, entries) ? 1 : 0;
    }
    // Stored names are resolved below the current directory, or below the one
    // --directory names.
    installSignalHandlers();
    const std::string below = options.directory.empty() ? "." : options.directory;
    const DirectoryHandle extractionDirectory = DirectoryHandle::open(below);
    if (!extractionDirectory.isOpen()) failOn(below);
    const BodyMode mode = options.mode == Options::Mode::Test ? BodyMode::Test : BodyMode::Extract;
    Progress progress(options, mode, startTime, report);
    if (mode == BodyMode::Test) silenced.silence();
    const BodySummary body =
        reader.extractAll(mode, members, extractionDirectory, codingRun, files.table, progress.get());

    progress.clear();
    const bool membersMissing = reportUnmatched(members, entries);
    if (mode == BodyMode::Test) {
        if (!options.quiet) silenced.restore();
        printTestResult(name, body);
    } else if (members.everyEntry() || std::any_of(entries.begin(), entries.end(), [&](const EntryLine& entry) {
                   return members.selects(entry.name);
               })) {
        // Members of which none is in the archive extracted nothing: no
        // figures to tell.
        reader.file().seekEnd();
        printStatistics(true, body.total, reader.file().tell(), clockMilliseconds() - startTime);
    }
    if (!reader.file().close()) failOn(name);
    return body.failed || text.streamFailed() || membersMissing ? 1 : 0;
}

void reportOutOfMemory(int level) {
    diagnostic("%s\n", message::outOfMemory(level).c_str());
}

}  // namespace

int runKorvo(const std::vector<std::string>& arguments, DictionaryCache* dictionaries, const TableMemory* tables) {
    const std::int64_t start = clockMilliseconds();
    // The memory the run's tables are booked in and set up by: it
    // outlives run() so that the account's peak can be reported below.
    ModelMemory memory(tables);
    RunFiles files;
    keepSignalHandlers();
    int code;
    int level = -1;
    try {
        code = run(arguments, start, dictionaries, memory, files, level);
    } catch (const RunFailed&) {
        code = 1;
    } catch (const OutOfMemory&) {
        reportOutOfMemory(level);
        code = 1;
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(level);
        code = 1;
    }
    giveBackSignalHandlers();
    if (!flushStandardOutput()) code = 1;
    if (code != 0) files.archive.remove();
    // KORVO_MEMORY_REPORT=1: the booked peak of the model tables on standard
    // error, for comparing it with the resident memory the system measures.
    if (const char* report = std::getenv("KORVO_MEMORY_REPORT"); report && std::strcmp(report, "1") == 0) {
        const long long peak = memory.account.peak();
        diagnostic("booked peak: %lld byte%s\n", peak, plural(peak));
    }
    return code;
}

}  // namespace korvo
