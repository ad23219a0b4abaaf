// Round trips through the built program at levels 4..9: create an archive,
// run again on it (every file compares "identical") and, for the small cases,
// extract it elsewhere and compare the bytes. The files cover the level-4 models' kinds of data: text,
// binary, x86 code (a made-up "MZ" file, and a real PE image when a Debian
// package has installed one) and the bilevel image geometry.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "MadeUpInputs.hpp"
#include "TestData.hpp"
#include "support/FileContents.hpp"
#include "support/ProcessRun.hpp"
#include "support/TempDir.hpp"

namespace korvo {
namespace {

namespace fs = std::filesystem;

using testing::readFile;
using testing::RunResult;
using testing::writeFile;

// korvo run with `arguments` (shell words) in `directory`; its standard
// error goes to standard output.
RunResult run(const fs::path& directory, const std::string& arguments) {
    return testing::runShell("'" KORVO_BINARY "' " + arguments + " 2>&1", directory);
}

// A bilevel page of the one geometry the bilevel model serves (1728 x 2376
// pixels, 513,216 bytes): white, with rows of black strokes like lines of
// text.
std::string madeUpBilevelPage() {
    constexpr int kRowBytes = 216, kRows = 2376;
    std::string out(static_cast<std::size_t>(kRowBytes) * kRows, '\0');
    std::uint32_t seed = 4242;
    for (int row = 200; row < kRows - 200; ++row) {
        if (row % 40 >= 24) continue;
        for (int column = 20; column < kRowBytes - 20; ++column) {
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) % 4 == 0) out[static_cast<std::size_t>(row) * kRowBytes + column] = static_cast<char>(seed >> 24);
        }
    }
    return out;
}

// The first PE image found among files that Debian packages install.
fs::path installedPeImage() {
    for (const char* candidate : {"/usr/lib/SYSLINUX.EFI/efi64/syslinux.efi", "/usr/lib/ipxe/snponly.efi",
                                  "/usr/lib/SYSLINUX.EFI/efi32/syslinux.efi"}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && readFile(candidate).rfind("MZ", 0) == 0) return candidate;
    }
    return {};
}

// A small x86 or x86-64 ELF program of the machine.
fs::path installedElfProgram() {
    for (const char* candidate : {"/usr/bin/true", "/bin/true", "/usr/bin/ls"}) {
        const std::string head = readFile(candidate).substr(0, 20);
        if (head.size() == 20 && head.rfind("\x7F" "ELF", 0) == 0 && head[5] == 1 &&
            (head[18] == 3 || head[18] == 62) && head[19] == 0)
            return candidate;
    }
    return {};
}

struct LevelCase {
    const char* name;
    int level;
    std::vector<std::string> corpusFiles;  // relative to the corpus directory; skipped without one
    int madeUpTextBytes;                   // 0: none
    bool madeUpBilevelPage;
    int madeUpExecutableBytes;             // 0: none
    bool installedPe;
    bool extract;  // also extract into a second directory
    bool installedElf = false;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class LevelRoundTrip : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelRoundTrip, CompareAndExtractReproduceEveryFile) {
    const LevelCase& c = GetParam();
    testing::TempDir scratch;
    const fs::path dir = scratch.path();

    std::vector<std::string> names;
    for (const std::string& relative : c.corpusFiles) {
        KORVO_REQUIRE_CORPUS(source, relative);
        names.push_back(source.filename().string());
        writeFile(dir / names.back(), readFile(source));
    }
    if (c.madeUpTextBytes > 0) {
        names.push_back("notes.txt");
        writeFile(dir / names.back(), madeUpText(c.madeUpTextBytes));
    }
    if (c.madeUpBilevelPage) {
        names.push_back("page.fax");
        writeFile(dir / names.back(), madeUpBilevelPage());
    }
    if (c.madeUpExecutableBytes > 0) {
        names.push_back("tool.exe");
        writeFile(dir / names.back(), madeUpExecutable(c.madeUpExecutableBytes));
    }
    if (c.installedPe) {
        const fs::path pe = installedPeImage();
        if (pe.empty()) GTEST_SKIP() << "no PE image installed (syslinux-efi or ipxe)";
        names.push_back(pe.filename().string());
        writeFile(dir / names.back(), readFile(pe));
    }

    if (c.installedElf) {
        const fs::path elf = installedElfProgram();
        if (elf.empty()) GTEST_SKIP() << "no x86 ELF program found on this machine";
        names.push_back(elf.filename().string());
        writeFile(dir / names.back(), readFile(elf));
    }

    std::string list;
    for (const std::string& name : names) list += " '" + name + "'";
    const RunResult created = run(dir, "-" + std::to_string(c.level) + " archive.kv" + list);
    ASSERT_EQ(created.code, 0) << created.out;
    if (c.madeUpExecutableBytes > 0 || c.installedPe || c.installedElf) {
        EXPECT_NE(created.out.find("(x86)"), std::string::npos) << created.out;
    }

    const RunResult compared = run(dir, "archive.kv");
    ASSERT_EQ(compared.code, 0) << compared.out;
    for (const std::string& name : names) {
        const std::string size = std::to_string(fs::file_size(dir / name));
        std::istringstream lines(compared.out);
        bool identical = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(size + "\t" + name + ":", 0) == 0)
                identical = line.size() >= 11 && line.substr(line.size() - 11) == ": identical";
        }
        EXPECT_TRUE(identical) << name << "\n" << compared.out;
    }

    if (!c.extract) return;
    fs::create_directory(dir / "out");
    const RunResult extracted = run(dir / "out", "../archive.kv");
    ASSERT_EQ(extracted.code, 0) << extracted.out;
    for (const std::string& name : names)
        EXPECT_TRUE(readFile(dir / "out" / name) == readFile(dir / name)) << name << " differs after extraction";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelRoundTrip,
    ::testing::Values(
        LevelCase{"BilevelImageLevel4", 4, {}, 0, true, 0, false, true},
        LevelCase{"CorpusBilevelImageLevel4", 4, {"calgary/pic"}, 0, false, 0, false, false},
        LevelCase{"InstalledPeLevel4", 4, {}, 0, false, 0, true, false},
        LevelCase{"InstalledElfLevel4", 4, {}, 0, false, 0, false, true, true},
        LevelCase{"Level4", 4, {}, 8000, false, 20000, false, true},
        LevelCase{"CorpusLevel4", 4, {"canterbury/grammar.lsp", "calgary/obj1", "canterbury/xargs.1"}, 0, false, 20000,
                  false, true},
        LevelCase{"Level5", 5, {}, 4000, false, 6000, false, true},
        LevelCase{"Level6", 6, {}, 4000, false, 6000, false, true},
        LevelCase{"Level7", 7, {}, 4000, false, 6000, false, true},
        LevelCase{"Level8", 8, {}, 4000, false, 6000, false, true},
        LevelCase{"Level9", 9, {}, 4000, false, 4000, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvo
