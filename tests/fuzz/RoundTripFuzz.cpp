// Fuzz target: the compressor. The input describes one to three files; they
// are archived in-process at level 0, 1 or 2 and the archive is extracted in
// another directory, then (at level 0) compared in place. Properties: the
// runs succeed, no temporary archive is left behind, every file comes back
// byte for byte and matches its hash in the archive's integrity record, and
// the comparison run finds every file identical.
//
// Input layout: byte 0 = level (low 2 bits, 3 taken as 2), file count (bits
// 2-3, 0 taken as 1) and the name family (bits 4-5: ".txt", no extension,
// ".tar" which keeps text detection away, ".exe"); the rest is cut into
// that many files of nearly equal length. At levels 1 and 2, where every
// byte goes through the models, inputs of more than 1 KiB of file bytes are
// skipped, and the comparison is left to level 0: it decodes as extraction
// does, and every filter and the text transform run at level 0 as well, so
// a third coding would add time and no code path. Level 0 takes inputs of
// any length.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/Program.hpp"
#include "fuzz/FuzzSupport.hpp"

namespace {

constexpr std::size_t kMaxModelledBytes = 1024;

void fail(const std::string& what) {
    std::fprintf(stderr, "round trip: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvo::fuzz::quietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    namespace fs = korvo::fuzz::fs;
    const int level = (data[0] & 3) == 3 ? 2 : (data[0] & 3);
    int count = (data[0] >> 2) & 3;
    if (count == 0) count = 1;
    static const char* const kSuffix[] = {".txt", "", ".tar", ".exe"};
    const char* suffix = kSuffix[(data[0] >> 4) & 3];
    const std::uint8_t* body = data + 1;
    const std::size_t bodySize = size - 1;
    if (level > 0 && bodySize > kMaxModelledBytes) return -1;  // not added to the corpus

    korvo::fuzz::Scratch scratch;
    const fs::path in = scratch.work() / "in";
    const fs::path out = scratch.work() / "out";
    fs::create_directory(in);
    fs::create_directory(out);
    std::vector<std::string> names;
    std::vector<std::string> contents;
    std::size_t start = 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t end = bodySize * static_cast<std::size_t>(i + 1) / static_cast<std::size_t>(count);
        names.push_back(std::string("f").append(std::to_string(i)).append(suffix));
        contents.emplace_back(reinterpret_cast<const char*>(body + start), end - start);
        korvo::fuzz::writeBytes(in / names.back(), body + start, end - start);
        start = end;
    }

    fs::current_path(in);
    std::vector<std::string> args{std::string("-").append(std::to_string(level)), "../archive.kv"};
    args.insert(args.end(), names.begin(), names.end());
    if (korvo::fuzz::quietly([&] { return korvo::fuzz::runProgram(args); }) != 0) fail("compression failed");
    for (const auto& entry : fs::directory_iterator(scratch.work())) {
        const std::string name = entry.path().filename().string();
        if (name != "in" && name != "out" && name != "archive.kv") fail("left behind: " + name);
    }
    if (!fs::exists(scratch.work() / "archive.kv")) fail("no archive");

    fs::current_path(out);
    if (korvo::fuzz::quietly([] { return korvo::fuzz::runProgram({"../archive.kv"}); }) != 0) fail("extraction failed");
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (korvo::fuzz::readBytes(out / names[i]) != contents[i]) fail("file differs: " + names[i]);
    }
    const std::string mismatch = korvo::fuzz::recordMismatch(korvo::fuzz::readBytes(scratch.work() / "archive.kv"), out);
    if (!mismatch.empty()) fail(mismatch);
    if (level > 0) {
        if (scratch.escaped()) fail("file written outside the working directory");
        return 0;
    }
    fs::current_path(in);
    const fs::path report = scratch.outer() / "compare.out";
    if (korvo::fuzz::withStdoutTo(report, [] { return korvo::fuzz::quietly([] { return korvo::fuzz::runProgram({"../archive.kv"}); }); }) != 0)
        fail("comparison failed");
    const std::string output = korvo::fuzz::readBytes(report);
    std::size_t identical = 0;
    for (std::size_t at = output.find("identical\n"); at != std::string::npos; at = output.find("identical\n", at + 1))
        ++identical;
    if (identical != names.size()) fail("comparison output: " + output);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (korvo::fuzz::readBytes(in / names[i]) != contents[i]) fail("compared file changed: " + names[i]);
    }
    if (scratch.escaped({"compare.out"})) fail("file written outside the working directory");
    return 0;
}
