#include "cli/Program.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>

#include "archive/ArchiveBody.hpp"
#include "archive/ArchiveCreation.hpp"
#include "archive/EntryFilters.hpp"
#include "archive/HeaderReader.hpp"
#include "archive/SystemError.hpp"
#include "cli/ConsoleReporter.hpp"
#include "filters/Filter.hpp"
#include "textfilter/TextRun.hpp"
#include "cli/NameInput.hpp"
#include "cli/Options.hpp"
#include "cli/Signals.hpp"
#include "cli/Statistics.hpp"
#include "cli/Usage.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "model/CodingState.hpp"
#include "model/ModelArray.hpp"
#include "platform/Clock.hpp"
#include "platform/DirectoryHandle.hpp"
#include "platform/PrintableName.hpp"
#include "platform/File.hpp"
#include "platform/RunFailed.hpp"

#ifndef KORVO_VERSION
#define KORVO_VERSION "0.1.0"
#endif

namespace korvo {

namespace {

[[noreturn]] void failOn(const std::string& name) {
    reportSystemError(name);
    throw RunFailed{};
}

// Something at the archive's name that cannot be read is never replaced.
bool refuseUnreadable(const std::string& archiveName, int reason) {
    struct stat info;
    if (::lstat(archiveName.c_str(), &info) != 0) return false;
    reportSystemError(archiveName, reason);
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

// Writes the header of the new archive under its temporary name (removed if
// the run fails) and opens it again to code the body after it.
File createArchive(const Options& options, TextRun& text, std::string& temporaryPath, NewHeader& header) {
    const std::string& name = options.archiveName;
    installSignalHandlers();
    if (!pendingArchiveFits(temporaryArchivePattern(name).size())) {
        errno = ENAMETOOLONG;
        failOn(name);
    }
    NewArchive created = createTemporaryArchive(name);
    temporaryPath = created.temporaryPath;
    setPendingArchive(temporaryPath);
    InputNames given{options.fileNames, false};
    if (given.names.empty()) given = readNamesFromInput();
    header = writeNewHeader(created, name, options.level, given.names, text);
    header.inputsLeftOut = header.inputsLeftOut || given.leftOut;
    File archive = File::open(temporaryPath, "r+b");
    if (!archive) failOn(name);
    return archive;
}

// The run's outline: the options, the archive opened or created, its header
// read, its body coded entry by entry, the statistics line.
int run(const std::vector<std::string>& arguments, std::int64_t startTime) {
    const Options options = parseOptions(arguments);
    switch (options.request) {
    case Options::Request::Usage:
        printUsage();
        return options.exitCode;
    case Options::Request::Version:
        std::printf("korvo " KORVO_VERSION "\n");
        return 0;
    case Options::Request::Refused:
        return 1;
    case Options::Request::Run:
        break;
    }
    const std::string& archiveName = options.archiveName;
    ignoreFileSizeSignal();
    CodingState state;
    TextRun text;
    ConsoleReporter report;
    state.images = &report;
    const FilterContext context{state, text, report};
    File archive = File::open(archiveName, "rb");
    const bool extracting = archive.isOpen();
    std::string temporaryPath;
    NewHeader created;
    if (!extracting) {
        if (refuseUnreadable(archiveName, errno)) return 1;
        archive = createArchive(options, text, temporaryPath, created);
    }

    state.level = readIdentification(archive, archiveName);
    state.history.create(state.level);
    const std::int64_t headerPosition = archive.tell();
    if (extracting) findBody(archive, archiveName);
    else archive.seekEnd();
    ArithmeticCoder coder(extracting ? ArithmeticCoder::Mode::Decompress : ArithmeticCoder::Mode::Compress, archive,
                          state);
    const BodySummary body = codeBody(archive, archiveName, headerPosition, extracting, coder, context, created.sources);
    if (extracting && !options.fileNames.empty()) std::printf("No more files to extract\n");

    archive.seekEnd();
    printStatistics(extracting, body.total, archive.tell(), clockMilliseconds() - startTime);
    if (!archive.close()) failOn(archiveName);
    if (!extracting) {
        if (!placeArchive(temporaryPath, archiveName)) return 1;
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

int runKorvo(const std::vector<std::string>& arguments) {
    const std::int64_t start = clockMilliseconds();
    saveSignalHandlers();
    int code;
    try {
        code = run(arguments, start);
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
