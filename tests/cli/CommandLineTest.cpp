// The command line: usage text, options, the exact bytes of the smallest
// archives, names from standard input and the rules by which an existing
// archive's header is accepted or rejected.
#include <fcntl.h>

#include "cli/CliHelper.hpp"
#include "cli/TerminalRun.hpp"

namespace korvo::cli {
namespace {

// Compared byte for byte by expectUsage, so a change to the help wording must be made here too. It
// opens with a line feed because the comparison starts right after the second banner line, where
// the text has an empty line. The two line feeds at the end count as well.
const std::string kUsageBody =
    "\nTo compress:\n  korvo -level archive files... (archive will be created)\nor:\n"
    "  find dir -type f | korvo archive  (file names read from input)\n\nlevel: -0 = store without compressing "
    "(programs and text still transformed)\n-1 -2 -3 = faster (uses 27, 34, 49 MiB)\n"
    "-4 -5 -6 -7 -8 -9 = smaller (uses 132, 239, 453, 881, 1737, 3449 MiB)\nlevel -4 is "
    "default\n\nTo extract or compare:\n  korvo archive  (extracts to stored names)\n"
    "  korvo archive members...  (only those, and what is below them)\n\nTo view contents: "
    "korvo --list archive [members...]  or  more < archive\n\n"
    "Options come before the archive name, in any order; -- ends them:\n"
    "  --list           list the stored files and their sizes, decode nothing\n"
    "  --long           with --list: a table, then files, bytes, ratio and level\n"
    "  --test           decode every stored file and write nothing\n"
    "  --quiet          print errors only (and what --list lists)\n"
    "  --directory DIR  extract or compare below DIR; creating, read the names below DIR\n"
    "  --exclude PAT    creating, leave out what matches the shell pattern PAT (repeatable)\n"
    "  --null           creating, names on standard input end with NUL bytes\n"
    "  -h, --help       this text\n"
    "  -V, --version    the version\n\n";

// Holds the closing line feed. The terminal test cuts it off before searching, while
// NamesFromStandardInput looks for the whole text and expects not to find it.
const std::string kPrompt = "Enter names of files to compress, followed by blank line\n";

// The usage text: two banner lines of free wording, then the fixed body.
void expectUsage(const std::string& out) {
    // The two positions split the text: the first banner line ends at `first`, the second at
    // `second`, and the rest must equal kUsageBody.
    const std::size_t first = out.find('\n');
    // A fatal assertion leaves this helper, not the test that called it, so the caller's later
    // checks still run. It is needed here because npos + 1 wraps to 0 and the next search would
    // start again at the beginning.
    ASSERT_NE(first, std::string::npos);
    const std::size_t second = out.find('\n', first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_GT(first, 0u) << "banner line";
    // With an empty second line, `second` would be exactly first + 1, so greater than that means
    // at least one character of text.
    EXPECT_GT(second, first + 1) << "licence line";
    EXPECT_EQ(out.substr(second + 1), kUsageBody);
}

// Exit code 0 sets this run apart from a lone level option, which prints the same usage text but
// ends with 1.
TEST(CommandLine, NoArgumentsPrintsUsageAndSucceeds) {
    TempDir dir;
    RunResult r = runKorvo(dir.path(), {});
    EXPECT_EQ(r.code, 0);
    expectUsage(r.out);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

TEST(CommandLine, HelpPrintsUsageAndSucceeds) {
    for (const char* option : {"--help", "-h"}) {
        TempDir dir;
        // An archive name follows the option, yet the directory must stay empty: the option wins
        // and a.kv is not created.
        RunResult r = runKorvo(dir.path(), {option, "a.kv"});
        EXPECT_EQ(r.code, 0) << option;
        expectUsage(r.out);
        EXPECT_TRUE(entriesOf(dir.path()).empty()) << option;
    }
}

TEST(CommandLine, VersionPrintsNameAndVersion) {
    for (const char* option : {"--version", "-V"}) {
        TempDir dir;
        RunResult r = runKorvo(dir.path(), {option, "a.kv"});
        EXPECT_EQ(r.code, 0) << option;
        // KORVO_VERSION has to be a macro that expands to a string literal, since it is joined to
        // its neighbours by literal concatenation.
        EXPECT_EQ(r.out, "korvo " KORVO_VERSION "\n") << option;
        EXPECT_TRUE(entriesOf(dir.path()).empty()) << option;
    }
}

// A level alone names no archive to work on. The usage text still goes to standard output, but the
// exit code is 1.
TEST(CommandLine, LevelOptionWithoutArchivePrintsUsageAndFails) {
    TempDir dir;
    RunResult r = runKorvo(dir.path(), {"-4"});
    EXPECT_EQ(r.code, 1);
    expectUsage(r.out);
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

struct BadOptionCase {
    // Passed as the first argument, ahead of an archive name and an existing file.
    std::string option;
    // Written without the leading "korvo: ", which diagnostics() puts before each line.
    std::string message;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. It gives
// the length alone, so raw bytes such as those of "-\x01" or "-\xC3\xA9" stay out of the test
// listing.
void PrintTo(const BadOptionCase& c, std::ostream* os) { *os << "option " << c.option.size() << " bytes"; }

class BadOption : public ::testing::TestWithParam<BadOptionCase> {};

// The other arguments would make a valid run, with f.tar present and readable, so the option is
// what the run fails on. Finding exactly f.tar afterwards rules out both a.kv and a leftover
// temporary file.
TEST_P(BadOption, IsRejectedBeforeAnyFileIsTouched) {
    TempDir dir;
    writeFile(dir / "f.tar", "data");
    RunResult r = runKorvo(dir.path(), {GetParam().option, "a.kv", "f.tar"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics(GetParam().message));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"f.tar"});
}

// Only -0 .. -9 exactly are levels, and an unknown long option is named as
// one; the message shows the whole argument, with bytes outside printable
// ASCII escaped.
INSTANTIATE_TEST_SUITE_P(CommandLine, BadOption,
                         ::testing::Values(BadOptionCase{"-x", "Bad option -x (use -0 to -9)\n"},
                                           BadOptionCase{"-19", "Bad option -19 (use -0 to -9)\n"},
                                           BadOptionCase{"-10", "Bad option -10 (use -0 to -9)\n"},
                                           BadOptionCase{"-4x", "Bad option -4x (use -0 to -9)\n"},
                                           BadOptionCase{"-", "Bad option - (use -0 to -9)\n"},
                                           BadOptionCase{"-\x01", "Bad option -\\x01 (use -0 to -9)\n"},
                                           BadOptionCase{"-\xC3\xA9", "Bad option -\\xC3\\xA9 (use -0 to -9)\n"},
                                           BadOptionCase{"-a\\b", "Bad option -a\\\\b (use -0 to -9)\n"},
                                           BadOptionCase{"-v", "Bad option -v (use -0 to -9)\n"},
                                           BadOptionCase{"--lsit", "unknown option --lsit (see korvo --help)\n"},
                                           BadOptionCase{"--list=x", "unknown option --list=x (see korvo --help)\n"},
                                           BadOptionCase{"--h", "unknown option --h (see korvo --help)\n"},
                                           BadOptionCase{"--\x1B", "unknown option --\\x1B (see korvo --help)\n"}));

// A new archive stores at least one file: a run that names none, or whose
// every name is left out, fails and leaves nothing in the directory, neither
// an archive nor its temporary file.
struct NoArchiveCase {
    // Names the case in failure messages; the cases share one test body, so without it a failure
    // would not tell which one broke.
    std::string what;
    std::vector<std::string> args;
    std::string input;
    // Expected standard error without the program name. It may hold several lines, as
    // diagnostics() prefixes them one by one.
    std::string err;
};

// Two endings are told apart. When no name was given at all, the message says there is no such
// archive and nothing to create it from. When names were given but all dropped, the reason for the
// dropped name comes first and "no file left to archive" follows.
TEST(CommandLine, NoArchiveWithoutAFileToStore) {
    const std::string noNames = "e.kv: no such archive, and no files named to create it\n";
    const std::string noneLeft = "e.kv: no file left to archive, none created\n";
    const std::vector<NoArchiveCase> cases{
        {"an immediately empty input line", {"e.kv"}, "\n", noNames},
        {"an empty line at level 0", {"-0", "e.kv"}, "\n", noNames},
        {"an empty input", {"e.kv"}, "", noNames},
        {"a missing file named", {"-0", "e.kv", "missing.tar"}, "",
         "missing.tar: No such file or directory\n" + noneLeft},
        {"a missing file read", {"e.kv"}, "missing.tar\n", "missing.tar: No such file or directory\n" + noneLeft},
        {"a name not ended", {"e.kv"}, "f.tar", "f.tar: name not ended by a line feed, left out\n" + noneLeft},
    };
    for (const NoArchiveCase& c : cases) {
        TempDir dir;
        // f.tar really exists, so in the case "a name not ended" the name is refused for its
        // missing line feed and not for a missing file.
        writeFile(dir / "f.tar", "abc");
        RunResult r = runKorvo(dir.path(), c.args, c.input);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err, diagnostics(c.err)) << c.what;
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"f.tar"}) << c.what;
    }
}

// The 17 bare bytes are 10 for "korvo -0\r\n", 5 for "0\ta\r\n", 1 for the \x1A that ends the
// header and 1 for the type byte. An empty file thus still costs one body byte, which is the 1 in
// its output line; with the record's 52 the total is 69.
TEST(CommandLine, SmallestLevelZeroArchiveOfOneEmptyFile) {
    TempDir dir;
    writeFile(dir / "a", "");
    RunResult r = runKorvo(dir.path(), {"-0", "a.kv", "a"});
    EXPECT_EQ(r.code, 0);
    // 17 bytes of the bare format and 52 of the integrity record.
    EXPECT_EQ(r.out, "0\ta:  ->    1\n0 -> 69\n");
    // The length is passed explicitly because the literal contains a NUL byte; built from the
    // pointer alone, the string would stop before the type byte.
    EXPECT_EQ(bareArchive(readFile(dir / "a.kv")), std::string("korvo -0\r\n0\ta\r\n\x1A\x00", 17));
}

TEST(CommandLine, LevelZeroBodyIsTypeByteAndRawBytes) {
    TempDir dir;
    writeFile(dir / "f.tar", "abc");
    writeFile(dir / "g.tar", "de");
    RunResult r = runKorvo(dir.path(), {"-0", "a.kv", "f.tar", "g.tar"});
    EXPECT_EQ(r.code, 0);
    // The inner find gives the end of the first line and the outer one the end of the second, so
    // the substring is exactly the two per-file lines. Their sizes are content plus type byte: 3 +
    // 1 = 4 and 2 + 1 = 3.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n', r.out.find('\n') + 1) + 1),
              "3\tf.tar:  ->    4\n2\tg.tar:  ->    3\n");
    // The literal is split after \x00 because a hex escape takes in all hex digits that follow,
    // and "abc" and "de" consist of them. The length is 10 + 9 + 9 for the header lines, 1 for
    // \x1A, then 4 and 3 for the bodies: 36.
    EXPECT_EQ(bareArchive(readFile(dir / "a.kv")), std::string("korvo -0\r\n3\tf.tar\r\n2\tg.tar\r\n\x1A\x00" "abc\x00" "de", 36));
}

// An executable (type 2) sorts before untransformed files, which keep the
// order given; a two-byte "MZ" file passes the x86 transform's check.
TEST(CommandLine, ExecutablesComeFirstAndOthersKeepTheirOrder) {
    // The files are named as b, p, c and must be stored as p, b, c, both in the output lines and
    // in the header.
    TempDir dir;
    writeFile(dir / "b.tar", "abc");
    writeFile(dir / "p.exe", "MZ");
    writeFile(dir / "c.tar", "de");
    RunResult r = runKorvo(dir.path(), {"-0", "a.kv", "b.tar", "p.exe", "c.tar"});
    EXPECT_EQ(r.code, 0);
    // The two bytes of p.exe become 10 after the transform, and the type byte makes 11. The header
    // keeps the original size, 2.
    EXPECT_EQ(perFileLines(r.out), "2\tp.exe: -> 10 (x86)  ->   11\n3\tb.tar:  ->    4\n2\tc.tar:  ->    3\n");
    const std::string archive = bareArchive(readFile(dir / "a.kv"));
    const std::string header = "korvo -0\r\n2\tp.exe\r\n3\tb.tar\r\n2\tc.tar\r\n\x1A";
    // Fatal, since the checks below index into the archive at offsets taken from these sizes.
    ASSERT_EQ(archive.size(), header.size() + 11 + 4 + 3);
    EXPECT_EQ(archive.substr(0, header.size()), header);
    EXPECT_EQ(archive[header.size()], '\x02') << "type byte of the x86 transform";
    // Skipping the header and the 11 bytes of p.exe lands on the type byte of b.tar. Of the x86
    // body itself just the type byte is compared, not the 10 transformed bytes.
    EXPECT_EQ(archive.substr(header.size() + 11), std::string("\x00" "abc\x00" "de", 7));
}

TEST(CommandLine, NamesFromStandardInput) {
    TempDir dir;
    writeFile(dir / "f.tar", "abc");
    writeFile(dir / "g.tar", "de");
    // One name ends with CR LF and one with LF, and both must lose their line ending. The blank
    // line closes the list: ignored.tar does not exist, so reading past it would show up as a
    // message on standard error.
    RunResult r = runKorvo(dir.path(), {"-0", "a.kv"}, "g.tar\r\nf.tar\n\nignored.tar\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.find(kPrompt), std::string::npos) << "no prompt when the names come from a file";
    EXPECT_EQ(r.err, "");
    // The order of the input is kept, g.tar before f.tar.
    EXPECT_EQ(bareArchive(readFile(dir / "a.kv")), std::string("korvo -0\r\n2\tg.tar\r\n3\tf.tar\r\n\x1A\x00" "de\x00" "abc", 36));
}

// On a terminal the names are asked for, on standard error: here the
// terminal gets the prompt, standard output (a file) only the run's lines.
TEST(CommandLine, PromptForNamesOnATerminalGoesToStandardError) {
    TempDir dir;
    writeFile(dir / "f.tar", "abc");
    const fs::path out = dir.sub("io") / "stdout";
    const RunResult r = runOnTerminal(dir.path(), {"-0", "a.kv"},
                                      {out, kPrompt.substr(0, kPrompt.size() - 1), "f.tar\n\n"});
    EXPECT_EQ(r.code, 0) << r.out;
    // The prompt is matched without its line feed, because a terminal commonly turns that into CR
    // LF on output.
    EXPECT_NE(r.out.find("korvo: " + kPrompt.substr(0, kPrompt.size() - 1)), std::string::npos) << r.out;
    const std::string lines = readFile(out);
    EXPECT_EQ(lines.find("Enter names"), std::string::npos) << lines;
    EXPECT_EQ(perFileLines(lines), "3\tf.tar:  ->    4\n");
    EXPECT_EQ(bareArchive(readFile(dir / "a.kv")), std::string("korvo -0\r\n3\tf.tar\r\n\x1A\x00" "abc", 24));
}

// g.tar exists and would be readable, but its line has no line feed, so it is left out. The run
// still creates an archive from f.tar and reports the loss with exit code 1; had no other name
// been left, no archive would exist, as in NoArchiveWithoutAFileToStore.
TEST(CommandLine, UnterminatedLastInputLineIsRefused) {
    TempDir dir;
    writeFile(dir / "f.tar", "abc");
    writeFile(dir / "g.tar", "de");
    RunResult r = runKorvo(dir.path(), {"-0", "a.kv"}, "f.tar\ng.tar");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics("g.tar: name not ended by a line feed, left out\n"));
    EXPECT_EQ(bareArchive(readFile(dir / "a.kv")), std::string("korvo -0\r\n3\tf.tar\r\n\x1A\x00" "abc", 24));
}

TEST(CommandLine, InputLineOver511BytesIsRefusedWholeNeverSplit) {
    TempDir dir;
    // A path of exactly 511 bytes that exists: three directories and a file.
    const std::string part(120, 'd');
    // Each 120-byte part with its slash takes 121 bytes, 484 in all, so 27 letters 'f' fill the
    // path up to 511. Splitting it into parts keeps the components below the usual limit of 255
    // bytes for one file name.
    std::string longName = part + "/" + part + "/" + part + "/" + part + "/";
    longName += std::string(511 - longName.size(), 'f');
    ASSERT_EQ(longName.size(), 511u);
    writeFile(dir / longName, "x");
    writeFile(dir / "rest.tar", "abc");
    // Neither its first 511 bytes nor its tail (both names of existing
    // files) may be taken for a name; the next line is read as usual.
    RunResult r = runKorvo(dir.path(), {"-0", "a.kv"}, longName + "/rest.tar\nrest.tar\n\n");
    EXPECT_EQ(r.code, 1);
    // The input line is 511 + 9 = 520 bytes long; the message shows its first 511 followed by
    // "...".
    EXPECT_EQ(r.err, diagnostics(longName + "...: name too long, left out\n"));
    EXPECT_EQ(bareArchive(readFile(dir / "a.kv")), std::string("korvo -0\r\n3\trest.tar\r\n\x1A\x00" "abc", 27));
}

TEST(CommandLine, NameWithTabIsStoredAndReadBackWhole) {
    TempDir dir;
    writeFile(dir / "src" / "a\tb.tar", "xyz");
    // Run from within src so that the stored name has no directory part, while the archive lands
    // one level above.
    RunResult c = runKorvo(dir / "src", {"-2", "../a.kv", "a\tb.tar"});
    ASSERT_EQ(c.code, 0);
    // Offset 10 skips the identification line "korvo -2\r\n", and 11 is the length of the entry
    // line. The first tab ends the size; the second belongs to the name.
    EXPECT_EQ(bareArchive(readFile(dir / "a.kv")).substr(10, 11), "3\ta\tb.tar\r\n");
    // A fresh directory makes the run extract: beside an existing file of that name korvo would
    // compare instead.
    TempDir out;
    RunResult x = runKorvo(out.path(), {(dir / "a.kv").string()});
    EXPECT_EQ(x.code, 0);
    EXPECT_EQ(x.out.substr(0, x.out.find('\n') + 1), "3\ta\tb.tar: extracted\n");
    EXPECT_EQ(readFile(out / "a\tb.tar"), "xyz");
}

// Names that cannot be written into a header are refused while the header
// is written; the other files are stored as usual.
// The message shows the name with its control bytes in octal.
struct UnstorableCase {
    std::string name;
    std::string content;
    // The name as the message shows it, without program name and reason.
    std::string printed;
};

// Cut to 24 characters, which keeps the short names whole and shortens the 509-byte one.
void PrintTo(const UnstorableCase& c, std::ostream* os) { *os << c.printed.substr(0, 24); }

class UnstorableName : public ::testing::TestWithParam<UnstorableCase> {};

// The line feed, carriage return and \x1A are the bytes the header uses for its own line ends and
// its terminator, so a name holding one could not be read back. The file does exist under that
// name, and ok.tar must be stored as if it had not been given.
TEST_P(UnstorableName, IsReportedAndLeftOut) {
    const std::string& name = GetParam().name;
    const std::string& content = GetParam().content;
    TempDir dir;
    writeFile(dir / name, content);
    writeFile(dir / "ok.tar", "abc");
    RunResult r = runKorvo(dir.path(), {"-0", "a.kv", name, "ok.tar"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, diagnostics(GetParam().printed + ": name cannot be stored in an archive, left out\n"));
    EXPECT_EQ(bareArchive(readFile(dir / "a.kv")), std::string("korvo -0\r\n3\tok.tar\r\n\x1A\x00" "abc", 25));
}

// 509 name bytes leave room for a one-digit size only: 1 + 1 + 509 = 511.
const std::string kName509 = std::string(200, 'p') + "/" + std::string(200, 'q') + "/" + std::string(107, 'r');

// The last case fails through its size, not its bytes: ten bytes of content need the two digits
// "10", and 2 + 1 + 509 = 512 is one more than an entry line may have.
INSTANTIATE_TEST_SUITE_P(CommandLine, UnstorableName,
                         ::testing::Values(UnstorableCase{"line\nfeed.tar", "1", "line\\012feed.tar"},
                                           UnstorableCase{"carriage\rreturn.tar", "1", "carriage\\015return.tar"},
                                           UnstorableCase{"end\x1Aof.tar", "1", "end\\032of.tar"},
                                           UnstorableCase{kName509, "0123456789", kName509}));

// Counterpart of the kName509 case above: nine bytes of content need one digit, so the line is
// exactly 511 bytes without its CR LF and must pass both writing and reading.
TEST(CommandLine, EntryLineOfExactly511BytesIsStored) {
    TempDir dir;
    // Guards the arithmetic: if the name's length changed, the test would no longer sit on the
    // limit.
    ASSERT_EQ(kName509.size(), 509u);
    writeFile(dir / kName509, "012345678");
    RunResult r = runKorvo(dir.path(), {"-0", "a.kv", kName509});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    TempDir out;
    RunResult x = runKorvo(out.path(), {(dir / "a.kv").string()});
    EXPECT_EQ(x.code, 0);
    EXPECT_EQ(readFile(out / kName509), "012345678");
}

// Archives whose header is rejected, made by hand.
struct HeaderErrorCase {
    // Becomes part of the test's name, so it must be unique in the list and made of letters and
    // digits.
    std::string label;
    std::string archive;
    std::string message;  // %s stands for the archive's name
};

// Prints the label, as the archive text holds control bytes.
void PrintTo(const HeaderErrorCase& c, std::ostream* os) { *os << c.label; }

class HeaderError : public ::testing::TestWithParam<HeaderErrorCase> {};

TEST_P(HeaderError, EndsTheRunWithItsMessage) {
    TempDir dir;
    writeFile(dir / "x.kv", GetParam().archive);
    // Without further arguments an existing archive is opened for extraction, so its header is
    // read first.
    RunResult r = runKorvo(dir.path(), {"x.kv"});
    EXPECT_EQ(r.code, 1);
    std::string expected = GetParam().message;
    // The message must contain "%s": without it find returns npos and replace throws
    // std::out_of_range.
    expected.replace(expected.find("%s"), 2, "x.kv");
    EXPECT_EQ(r.err, diagnostics(expected));
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"x.kv"});
    EXPECT_EQ(readFile(dir / "x.kv"), GetParam().archive) << "an existing file is never replaced";
}

// The cases fall into two groups. A first line that is absent, foreign, too short or cut off by
// \x1A gives "not a korvo file"; a good first line with no \x1A after it gives "incomplete". The
// strings are built from plain literals, so a NUL byte in one would cut it short.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, HeaderError,
    ::testing::Values(HeaderErrorCase{"Empty", "", "%s: not a korvo file\n"},
                      HeaderErrorCase{"OtherProgram", "PK\x03\x04 something\r\n\x1A", "%s: not a korvo file\n"},
                      HeaderErrorCase{"ShortFirstLine", "korvo\r\n\x1A", "%s: not a korvo file\n"},
                      HeaderErrorCase{"FirstLineCutByTerminator", "korvo -0\x1A", "%s: not a korvo file\n"},
                      HeaderErrorCase{"NoTerminator", "korvo -0\r\n3\tf.tar\r\n", "Archive %s is incomplete\n"},
                      HeaderErrorCase{"OnlyIdentification", "korvo -4\r\n", "Archive %s is incomplete\n"}),
    [](const ::testing::TestParamInfo<HeaderErrorCase>& info) { return info.param.label; });

// The level is the last byte of the identification line: a level-2 body
// under "korvo -12" decodes, and a level-4 body under "korvo -x" too.
class LevelByte : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(LevelByte, ComesFromTheLastByteOfTheFirstLine) {
    const std::string& option = std::get<0>(GetParam());
    const std::string& firstLine = std::get<1>(GetParam());
    TempDir dir;
    std::string content;
    TestRandom random(7);
    // Three letters in random order, 'a' and 'b' twice as likely as 'c'. The fixed seed yields the
    // same 2000 bytes in each run.
    for (int i = 0; i < 2000; ++i) content.push_back(static_cast<char>("abcab"[random.next() % 5]));
    writeFile(dir / "f.tar", content);
    ASSERT_EQ(runKorvo(dir.path(), {option, "a.kv", "f.tar"}).code, 0);
    std::string archive = bareArchive(readFile(dir / "a.kv"));
    // Replaces the text before the first carriage return and keeps the CR LF, so the new line may
    // be longer or shorter than "korvo -2" while the rest of the archive stays as written.
    archive.replace(0, archive.find('\r'), firstLine);
    writeFile(dir / "b.kv", archive);
    TempDir out;
    RunResult x = runKorvo(out.path(), {(dir / "b.kv").string()});
    EXPECT_EQ(x.code, 0);
    EXPECT_EQ(x.out.substr(0, x.out.find('\n') + 1), "2000\tf.tar: extracted\n");
    EXPECT_EQ(readFile(out / "f.tar"), content);
}

// The first two lines end in a digit, 2 and 1, whatever stands before it. The other two end in 'x'
// and '-', which are not digits, and are read as the default level 4.
INSTANTIATE_TEST_SUITE_P(CommandLine, LevelByte,
                         ::testing::Values(std::make_tuple(std::string("-2"), std::string("korvo -12")),
                                           std::make_tuple(std::string("-1"), std::string("korvo -3 -1")),
                                           std::make_tuple(std::string("-4"), std::string("korvo -x")),
                                           std::make_tuple(std::string("-4"), std::string("korvo -"))));

// Header lines of a level-0 archive made by hand: size parsing and type
// bytes that select the identity filter (damaged lines: ExtractionFailureTest).
struct HandMadeCase {
    // Serves as the test's name, so letters and digits only.
    std::string label;
    std::string archive;
    std::string output;  // standard output up to the statistics line
    std::string stats;   // last line up to the statistics' figures
    // Names and contents expected in the directory after the run.
    std::vector<std::pair<std::string, std::string>> files;
};

void PrintTo(const HandMadeCase& c, std::ostream* os) { *os << c.label; }

class HandMadeArchive : public ::testing::TestWithParam<HandMadeCase> {};

TEST_P(HandMadeArchive, IsReadByTheHeaderRules) {
    TempDir dir;
    writeFile(dir / "x.kv", GetParam().archive);
    RunResult r = runKorvo(dir.path(), {"x.kv"});
    EXPECT_EQ(r.code, 0);
    // A hand-made archive has no integrity record, so the notice is expected even though the run
    // succeeds.
    EXPECT_EQ(r.err, diagnostics(noHashesNotice("x.kv")));
    EXPECT_EQ(perFileLines(r.out), GetParam().output);
    expectStats(r.out, GetParam().stats);
    for (const auto& [name, content] : GetParam().files) EXPECT_EQ(readFile(dir / name), content) << name;
}

// The first archive has 10 + 11 + 13 header bytes, 1 for \x1A and bodies of 3 and 4, which gives
// "42 -> 5" for 2 + 3 bytes of content. In the second the size field "  +2" is read as 2 and
// printed without spaces or sign; its 26 bytes are 10 + 12 + 1 + 3.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, HandMadeArchive,
    ::testing::Values(
        HandMadeCase{"TypeBytesOneAndSevenAreIdentity",
                     std::string("korvo -0\r\n2\tone.tar\r\n3\tseven.tar\r\n\x1A\x01xy\x07" "abc", 42),
                     "2\tone.tar: extracted\n3\tseven.tar: extracted\n", "42 -> 5",
                     {{"one.tar", "xy"}, {"seven.tar", "abc"}}},
        HandMadeCase{"SizeWithSpacesAndSign", std::string("korvo -0\r\n  +2\tf.tar\r\n\x1A\x00xy", 26),
                     "2\tf.tar: extracted\n", "26 -> 2", {{"f.tar", "xy"}}}),
    [](const ::testing::TestParamInfo<HandMadeCase>& info) { return info.param.label; });

}  // namespace
}  // namespace korvo::cli
