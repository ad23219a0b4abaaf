// Fault handling of the command-line program: write errors on a new archive
// and on extracted files (a file-size limit, and a full file system where
// one can be mounted), interruption by a signal while an archive is being
// created or extracted, truncated archive bodies, text streams that cannot
// be decoded, and existing files at extraction targets. A new archive and
// every extracted file are written under a temporary name beside their own,
// so after a failure neither they nor the temporary file may be left.
#include "GeneratedText.hpp"
#include "cli/CliHelper.hpp"
#include "model/LevelTable.hpp"

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

namespace korvo::cli {
namespace {

using namespace std::chrono_literals;

// One run of korvo with an optional file-size limit (SIGXFSZ keeps its
// default action, so the program itself must keep the signal from ending
// the run) and standard input from /dev/null. It can be signalled while it
// runs and is killed when it does not end by a deadline.
class LimitedRun : public testing::ProcessRun {
public:
    LimitedRun(const fs::path& directory, const std::vector<std::string>& args,
               rlim_t fileSizeLimit = RLIM_INFINITY, rlim_t addressSpaceLimit = RLIM_INFINITY)
        : ProcessRun(korvoCommand(args),
                     testing::ProcessOptions{directory, std::nullopt, fileSizeLimit, addressSpaceLimit}) {}
};

std::string randomBytes(std::uint32_t seed, std::size_t n) {
    TestRandom random(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(random.byte());
    return s;
}

std::string systemMessage(int error) { return std::strerror(error); }

// A 64 KiB tmpfs mounted on a directory for the life of the object, where
// the system allows it (as root in a sandbox that permits mounts).
class SmallFileSystem {
public:
    explicit SmallFileSystem(const fs::path& at) : at_(at) {
        fs::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

private:
    fs::path at_;
    bool mounted_ = false;
};

#ifdef KORVO_SANITIZED
constexpr std::size_t kBig = 160 * 1024;
#else
constexpr std::size_t kBig = 300 * 1024;
#endif

// Where the write fails: a 64 KiB file-size limit (EFBIG), or a 64 KiB file
// system (ENOSPC); on the archive being created, or on a file extracted.
enum class Limit { FileSize, FullDisk };
enum class Target { NewArchive, ExtractedFile };

struct WriteFailureCase {
    std::string label;
    Limit limit;
    Target target;
    std::string level;
};

class WriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(WriteFailure, IsReportedWithTheNameAndExitCodeOne) {
    const WriteFailureCase& c = GetParam();
    TempDir root;
    const fs::path src = root.sub("src");
    const fs::path out = root.sub("out");
    const std::string big = randomBytes(7, c.level == "-0" ? kBig : kBig / 2);
    writeFile(src / "big.bin", big);
    writeFile(src / "small.txt", "the entry after the one that fails\n");
    const std::vector<std::string> inputs{"big.bin", "small.txt"};

    std::unique_ptr<SmallFileSystem> disk;
    if (c.limit == Limit::FullDisk) {
        disk = std::make_unique<SmallFileSystem>(c.target == Target::NewArchive ? src / "full" : out);
        if (!disk->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << systemMessage(errno);
    }
    const rlim_t limit = c.limit == Limit::FileSize ? 64 * 1024 : RLIM_INFINITY;
    const std::string message = systemMessage(c.limit == Limit::FileSize ? EFBIG : ENOSPC);

    if (c.target == Target::NewArchive) {
        const std::string archive = c.limit == Limit::FullDisk ? "full/a.kv" : "a.kv";
        std::vector<std::string> args{c.level, archive};
        args.insert(args.end(), inputs.begin(), inputs.end());
        LimitedRun run(src, args, limit);
        RunResult r = run.wait();
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(r.err, diagnostics(archive + ": " + message + "\n"));
        const std::vector<std::string> expected{"big.bin", "small.txt"};
        if (c.limit == Limit::FullDisk) {
            EXPECT_TRUE(fs::is_empty(src / "full"));
            EXPECT_EQ(entriesOf(src), (std::vector<std::string>{"big.bin", "full", "small.txt"}));
        } else {
            EXPECT_EQ(entriesOf(src), expected);
        }
        return;
    }

    std::vector<std::string> args{c.level, "a.kv"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(runKorvo(src, args).code, 0);
    const std::string archive = (src / "a.kv").string();
    LimitedRun run(out, {archive}, limit);
    RunResult r = run.wait();
    EXPECT_EQ(r.code, 1) << r.err;
    // The file that could not be written whole is not left, under its name
    // or any other.
    EXPECT_NE(r.out.find("not extracted: " + message + "\n35\tsmall.txt: "), std::string::npos) << r.out;
    const std::string bigFailed = archive + ": big.bin: not extracted: " + message + "\n";
    if (c.limit == Limit::FullDisk) {
        // The temporary file that filled the disk is gone, so the next entry fits.
        EXPECT_EQ(r.err, diagnostics(bigFailed));
        EXPECT_EQ(entriesOf(out), std::vector<std::string>{"small.txt"});
        return;
    }
    EXPECT_EQ(r.err, diagnostics(bigFailed));
    // The run goes on with the next entry, which is below the limit.
    EXPECT_NE(r.out.find("small.txt: extracted\n"), std::string::npos) << r.out;
    EXPECT_EQ(entriesOf(out), std::vector<std::string>{"small.txt"});
    EXPECT_EQ(readFile(out / "small.txt"), "the entry after the one that fails\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WriteFailure,
    ::testing::Values(WriteFailureCase{"ArchiveOverSizeLimitLevel0", Limit::FileSize, Target::NewArchive, "-0"},
                      WriteFailureCase{"ArchiveOverSizeLimitLevel2", Limit::FileSize, Target::NewArchive, "-2"},
                      WriteFailureCase{"ExtractedOverSizeLimitLevel0", Limit::FileSize, Target::ExtractedFile, "-0"},
                      WriteFailureCase{"ExtractedOverSizeLimitLevel2", Limit::FileSize, Target::ExtractedFile, "-2"},
                      WriteFailureCase{"ArchiveOnFullDisk", Limit::FullDisk, Target::NewArchive, "-0"},
                      WriteFailureCase{"ExtractedOnFullDisk", Limit::FullDisk, Target::ExtractedFile, "-1"}),
    [](const ::testing::TestParamInfo<WriteFailureCase>& info) { return info.param.label; });

// The copy of a text segment that the extraction makes before decoding it
// cannot be written under a file-size limit: the run fails with the
// system's error, not a "corrupted" stream, and leaves no file.
TEST(WriteFailure, TextSegmentCopyOverSizeLimitIsTheSystemsError) {
    TempDir src, out;
    writeFile(src / "prose.txt", korvo::testing::wrappedProse());
    ASSERT_EQ(runKorvo(src.path(), {"-1", "a.kv", "prose.txt"}).code, 0);
    LimitedRun run(out.path(), {(src / "a.kv").string()}, 2048);
    const RunResult r = run.wait();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics(std::string("TVX tmpfile: ") + std::strerror(EFBIG) + "\n" + (src / "a.kv").string() +
                         ": prose.txt: not extracted: the run failed\n"));
    EXPECT_EQ(r.out.find("corrupted"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty(out.path()));
}

// The tables of level 8 do not fit in 1 GB of address space: the run ends
// with "Out of memory" and what the level needs, and leaves neither the
// archive nor its temporary file; extracting such an archive names the
// archive's level, which the header gives.
TEST(OutOfMemory, EndsTheRunSayingWhatTheLevelNeedsAndLeavesNoArchive) {
#ifdef KORVO_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
    const std::string message = "Out of memory: level 8 needs about " + std::to_string(bookedMebibytes(8)) + " MiB\n";
    TempDir src;
    writeFile(src / "f.bin", randomBytes(3, 5000));
    LimitedRun creation(src.path(), {"-8", "a.kv", "f.bin"}, RLIM_INFINITY, rlim_t{1} << 30);
    RunResult r = creation.wait();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics(message));
    EXPECT_EQ(entriesOf(src.path()), std::vector<std::string>{"f.bin"});

    ASSERT_EQ(LimitedRun(src.path(), {"-8", "a.kv", "f.bin"}).wait().code, 0);
    TempDir out;
    LimitedRun extraction(out.path(), {(src / "a.kv").string()}, RLIM_INFINITY, rlim_t{1} << 30);
    r = extraction.wait();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics(message));
    EXPECT_TRUE(fs::is_empty(out.path()));
}

// The terminating signals sent to a run, by name: the usual ones and some
// of the others the program handles the same way (SIGQUIT and SIGXCPU
// would dump core, SIGUSR1 and SIGALRM end the process silently).
const ::testing::internal::ParamGenerator<int> kTerminatingSignals =
    ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU);

std::string signalName(const ::testing::TestParamInfo<int>& info) {
    switch (info.param) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGPIPE: return "SIGPIPE";
    case SIGQUIT: return "SIGQUIT";
    case SIGUSR1: return "SIGUSR1";
    case SIGALRM: return "SIGALRM";
    case SIGXCPU: return "SIGXCPU";
    default: return "signal" + std::to_string(info.param);
    }
}

// A signal while the body is being coded: the program ends by that signal
// and removes the temporary archive; no archive appears.
class Interruption : public ::testing::TestWithParam<int> {};

TEST_P(Interruption, LeavesNeitherArchiveNorTemporaryFile) {
    TempDir src;
    writeFile(src / "big.bin", randomBytes(11, 8 << 20));
    LimitedRun run(src.path(), {"-1", "a.kv", "big.bin"});
    // Body bytes on disk show that the coding loop is running.
    const auto end = std::chrono::steady_clock::now() + 300s;
    while (!bodyBeingWritten(src.path(), "a.kv") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(bodyBeingWritten(src.path(), "a.kv"));
    bool temporarySeen = false;
    for (const std::string& name : entriesOf(src.path())) temporarySeen |= name.rfind("a.kv.korvo-", 0) == 0;
    EXPECT_TRUE(temporarySeen);
    run.signal(GetParam());
    RunResult r = run.wait(120s);
    EXPECT_EQ(r.code, 128 + GetParam());
    EXPECT_EQ(entriesOf(src.path()), std::vector<std::string>{"big.bin"});
}

INSTANTIATE_TEST_SUITE_P(Faults, Interruption, kTerminatingSignals, signalName);

// A signal ignored when korvo starts (nohup's SIGHUP) stays ignored: the run
// goes on to its end and the archive is made.
TEST(IgnoredSignal, StaysIgnoredAndTheRunCompletes) {
    TempDir src;
    writeFile(src / "big.bin", randomBytes(12, 4 << 20));
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    LimitedRun run(src.path(), {"-1", "a.kv", "big.bin"});  // inherits the ignored SIGHUP
    ::sigaction(SIGHUP, &before, nullptr);
    const auto end = std::chrono::steady_clock::now() + 300s;
    while (!bodyBeingWritten(src.path(), "a.kv") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(bodyBeingWritten(src.path(), "a.kv"));
    run.signal(SIGHUP);
    const RunResult r = run.wait(300s);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(entriesOf(src.path()), (std::vector<std::string>{"a.kv", "big.bin"}));
}

// A body that ends early: decoding stops at the entry it ends in, that entry
// is reported once on standard error, and the run ends with exit code 1,
// also when the header claims far more data than any body could hold.
struct TruncationCase {
    std::string label;
    int level;
    bool hugeClaim;  // hand-made header claiming 1.5 GB
    bool compare;    // the file exists: compared instead of extracted
};

class TruncatedBody : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(TruncatedBody, StopsPromptlyAndIsReportedOnce) {
    const TruncationCase& c = GetParam();
    TempDir src, out;
    const std::string level = "-" + std::to_string(c.level);
    const std::string first = randomBytes(5, 40000);
    std::string archive;
    if (c.hugeClaim) {
        archive = "korvo ";
        archive.append(level).append("\r\n1500000000\tfirst.bin\r\n10\tsecond.bin\r\n\x1A");
        archive.append(randomBytes(9, 300));
    } else {
        writeFile(src / "first.bin", first);
        writeFile(src / "second.bin", "second entry");
        ASSERT_EQ(runKorvo(src.path(), {level, "a.kv", "first.bin", "second.bin"}).code, 0);
        archive = bareArchive(readFile(src / "a.kv"));
        archive.resize(archive.find('\x1A') + 1 + first.size() / 2);
    }
    writeFile(src / "cut.kv", archive);
    if (c.compare) writeFile(out / "first.bin", first);

    LimitedRun run(out.path(), {(src / "cut.kv").string()});
    RunResult r = run.wait(60s);
    ASSERT_NE(r.code, -2) << "decoding a truncated body did not stop";
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics(noHashesNotice((src / "cut.kv").string()) + "Archive " + (src / "cut.kv").string() +
                         " is truncated: first.bin is incomplete\n"));
    EXPECT_NE(r.out.find("first.bin: "), std::string::npos);
    EXPECT_EQ(r.out.find("second.bin"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(out / "second.bin"));
    if (c.compare) {
        EXPECT_EQ(readFile(out / "first.bin"), first);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, TruncatedBody,
                         ::testing::Values(TruncationCase{"Level0", 0, false, false},
                                           TruncationCase{"Level2", 2, false, false},
                                           TruncationCase{"Level2Compared", 2, false, true},
                                           TruncationCase{"Level0ClaimsGigabytes", 0, true, false},
                                           TruncationCase{"Level2ClaimsGigabytes", 2, true, false},
                                           TruncationCase{"Level2ClaimsGigabytesCompared", 2, true, true}),
                         [](const ::testing::TestParamInfo<TruncationCase>& info) { return info.param.label; });

// An existing file at an extraction target is never written: a regular file
// is compared, a symbolic link to a file elsewhere is not even read (its
// "differ at" position would reveal that file); either fails the run.
class ExistingTarget : public ::testing::TestWithParam<bool> {};

TEST_P(ExistingTarget, IsComparedAndLeftUnchanged) {
    const bool throughLink = GetParam();
    TempDir src, out, elsewhere;
    writeFile(src / "f.bin", "stored content");
    ASSERT_EQ(runKorvo(src.path(), {"-2", "a.kv", "f.bin"}).code, 0);
    const fs::path existing = throughLink ? elsewhere / "target" : out / "f.bin";
    writeFile(existing, "Different");
    if (throughLink) fs::create_symlink(existing, out / "f.bin");
    const auto before = fs::last_write_time(existing);

    RunResult r = runKorvo(out.path(), {(src / "a.kv").string()});
    EXPECT_EQ(r.code, 1);
    const std::string outcome = throughLink ? "not compared: symbolic link" : "differ at 0: file=68 archive=115";
    EXPECT_NE(r.out.find("f.bin: " + outcome + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, diagnostics((src / "a.kv").string() + ": f.bin: " + outcome + "\n"));
    EXPECT_EQ(readFile(existing), "Different");
    EXPECT_EQ(fs::last_write_time(existing), before);
    EXPECT_EQ(entriesOf(elsewhere.path()), throughLink ? std::vector<std::string>{"target"} : std::vector<std::string>{});
    EXPECT_EQ(fs::is_symlink(out / "f.bin"), throughLink);
}

INSTANTIATE_TEST_SUITE_P(Faults, ExistingTarget, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SymbolicLink" : "RegularFile");
                         });

// A signal while an entry is being extracted: the program ends by that
// signal and removes the entry's temporary file; a second run extracts it.
class ExtractionInterruption : public ::testing::TestWithParam<int> {};

TEST_P(ExtractionInterruption, LeavesNoPartialFileAndARerunExtractsIt) {
    TempDir src, out;
    const std::string big = randomBytes(13, 512 * 1024);
    writeFile(src / "big.bin", big);
    ASSERT_EQ(runKorvo(src.path(), {"-1", "a.kv", "big.bin"}).code, 0);
    const std::string archive = (src / "a.kv").string();
    {
        LimitedRun run(out.path(), {archive});
        const auto end = std::chrono::steady_clock::now() + 300s;
        // The temporary file growing shows that the entry is being extracted.
        while (!bodyBeingWritten(out.path(), "big.bin") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(bodyBeingWritten(out.path(), "big.bin"));
        const std::vector<std::string> during = entriesOf(out.path());
        ASSERT_EQ(during.size(), 1u);
        EXPECT_EQ(during[0].rfind("big.bin.korvo-", 0), 0u) << during[0];
        run.signal(GetParam());
        RunResult r = run.wait(120s);
        EXPECT_EQ(r.code, 128 + GetParam());
        EXPECT_TRUE(fs::is_empty(out.path()));
    }
    RunResult again = runKorvo(out.path(), {archive});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(perFileLines(again.out).substr(perFileLines(again.out).size() - 12), ": extracted\n");
    EXPECT_EQ(readFile(out / "big.bin"), big);
}

INSTANTIATE_TEST_SUITE_P(Faults, ExtractionInterruption, kTerminatingSignals, signalName);

// A text entry whose stream cannot be decoded keeps the decoder's message
// on standard output, adds one line naming the archive and the entry on
// standard error, and leaves no file; the run fails.
struct UndecodableTextCase {
    std::string label;
    bool dictionaryMissing;  // the stream names a dictionary there is not; else its tail length is damaged
    std::string message;     // the decoder's, on standard output
    std::string cause;
};

class UndecodableText : public ::testing::TestWithParam<UndecodableTextCase> {};

TEST_P(UndecodableText, LeavesNoFile) {
    const UndecodableTextCase& c = GetParam();
    TempDir src, out, bare;
    writeFile(src / "prose.txt", korvo::testing::wrappedProse());
    writeFile(src / "after.bin", "the entry after it");
    RunResult made = runKorvo(src.path(), {"-0", "a.kv", "prose.txt", "after.bin"});
    ASSERT_EQ(made.code, 0);
    ASSERT_NE(made.out.find("(text)"), std::string::npos) << made.out;
    const std::string program = KORVO_BINARY;
    // Without the record, so that only the text stream tells the damage.
    std::string stored = bareArchive(readFile(src / "a.kv"));
    if (c.dictionaryMissing) {
        // The stream header, stored verbatim at level 0, names the English
        // dictionary by its tag: renamed to one that is neither built in nor
        // beside the program.
        const std::size_t tag = stored.find("\x02" "en");
        ASSERT_NE(tag, std::string::npos);
        stored.replace(tag + 1, 2, "zq");
    } else {
        // The four bytes before the last entry's type byte and content are
        // the text stream's tail length.
        const std::size_t tail = stored.size() - std::string("the entry after it").size() - 1 - 4;
        stored.replace(tail, 4, "\xFF\xFF\xFF\xFF");
    }
    writeFile(src / "a.kv", stored);
    const std::string archive = (src / "a.kv").string();
    const RunResult r = testing::ProcessRun({program, archive}, testing::ProcessOptions{out.path()}).wait();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("not extracted: " + c.cause + "\n18\tafter.bin: extracted\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, diagnostics(noHashesNotice(archive) + archive + ": prose.txt: not extracted: " + c.cause + "\n"));
    EXPECT_EQ(entriesOf(out.path()), std::vector<std::string>{"after.bin"});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UndecodableText,
    ::testing::Values(UndecodableTextCase{"DictionaryMissing", true, "Can't open dictionary ", "dictionary missing"},
                      UndecodableTextCase{"CorruptStream", false, "File is corrupted!\n", "corrupt text stream"}),
    [](const ::testing::TestParamInfo<UndecodableTextCase>& info) { return info.param.label; });

// The directories a run made for an entry it did not extract are removed
// again, deepest first, while they are empty: never one that existed before
// or that holds an entry extracted before.
struct LeftDirectoriesCase {
    std::string label;
    std::vector<std::pair<std::string, std::string>> entries;  // at level 0
    std::size_t cut;       // bytes cut from the end of the archive
    bool fullDisk;         // extracted into a 64 KiB file system
    std::string existing;  // a directory made before the run ("": none)
    std::vector<std::string> left;  // every path below the directory afterwards
    std::string reported;           // part of standard error
};

void PrintTo(const LeftDirectoriesCase& c, std::ostream* os) { *os << c.label; }

class LeftDirectories : public ::testing::TestWithParam<LeftDirectoriesCase> {};

TEST_P(LeftDirectories, OnlyThoseMadeForTheEntryAndStillEmptyAreRemoved) {
    const LeftDirectoriesCase& c = GetParam();
    TempDir src;
    const fs::path out = src / "out";
    std::unique_ptr<SmallFileSystem> disk;
    if (c.fullDisk) {
        disk = std::make_unique<SmallFileSystem>(out);
        if (!disk->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << systemMessage(errno);
    } else {
        fs::create_directories(out);
    }
    if (!c.existing.empty()) fs::create_directories(out / c.existing);
    std::string archive = levelZeroArchive(c.entries);
    archive.resize(archive.size() - c.cut);
    writeFile(src / "a.kv", archive);

    const RunResult r = runKorvo(out, {(src / "a.kv").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.reported), std::string::npos) << r.err;
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(out))
        left.push_back(fs::relative(entry.path(), out).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
}

const std::string kTooLong(300, 'n');

INSTANTIATE_TEST_SUITE_P(
    Faults, LeftDirectories,
    ::testing::Values(
        LeftDirectoriesCase{"NameTooLongUnderNewDirectories",
                            {{"new/dir/" + kTooLong, "x"}, {"next", "after"}}, 0, false, "", {"next"},
                            "not extracted: " + systemMessage(ENAMETOOLONG)},
        LeftDirectoriesCase{"TruncatedLastEntryUnderNewDirectories",
                            {{"next", "after"}, {"new/dir/last", std::string(100, 'l')}}, 60, false, "", {"next"},
                            "new/dir/last is incomplete"},
        LeftDirectoriesCase{"FullDiskUnderNewDirectories",
                            {{"new/dir/big", randomBytes(3, 200 * 1024)}, {"next", "after"}}, 0, true, "", {"next"},
                            "not extracted: " + systemMessage(ENOSPC)},
        LeftDirectoriesCase{"DirectoryThatExistedStays",
                            {{"old/new/" + kTooLong, "x"}}, 0, false, "old", {"old"},
                            "not extracted: " + systemMessage(ENAMETOOLONG)},
        LeftDirectoriesCase{"DirectoryHoldingAnEarlierEntryStays",
                            {{"new/a", "a"}, {"new/dir/" + kTooLong, "x"}}, 0, false, "", {"new", "new/a"},
                            "not extracted: " + systemMessage(ENAMETOOLONG)}),
    [](const ::testing::TestParamInfo<LeftDirectoriesCase>& info) { return info.param.label; });

}  // namespace
}  // namespace korvo::cli
