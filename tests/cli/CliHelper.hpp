// Shared helpers of the command-line tests: runs of the built korvo in a
// directory with a given standard input (standard output, standard error
// and the exit code collected), archives made by hand, checks of the
// statistics line and a self-contained SHA-256. Temporary directories,
// child processes and whole files come from tests/support/.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/BareArchive.hpp"
#include "support/FileContents.hpp"
#include "support/ProcessRun.hpp"
#include "support/TempDir.hpp"

namespace korvo::cli {

namespace fs = std::filesystem;

using testing::bareArchive;
using testing::makeBare;
using testing::readFile;
using testing::RunResult;
using testing::TempDir;
using testing::writeFile;

// What extracting or testing an archive without the integrity record says
// first on standard error.
inline std::string noHashesNotice(const std::string& archive) {
    return archive + ": holds no hashes, so damage cannot be detected in it\n";
}

// The command line that runs the built korvo with `args`.
inline std::vector<std::string> korvoCommand(const std::vector<std::string>& args) {
    std::vector<std::string> argv{KORVO_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// One run of the built korvo in `directory` with `input` on its standard
// input, started at construction.
class KorvoProcess : public testing::ProcessRun {
public:
    KorvoProcess(const fs::path& directory, const std::vector<std::string>& args, const std::string& input)
        : ProcessRun(korvoCommand(args), testing::ProcessOptions{directory, input}) {}
};

// True once the temporary file of the new archive `archive` in `directory`
// holds body bytes: the coding of its first file has begun.
inline bool bodyBeingWritten(const fs::path& directory, const std::string& archive) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(directory, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(archive + ".korvo-", 0) == 0 && fs::file_size(it->path(), ec) > 4096 && !ec) return true;
    }
    return false;
}

// Runs korvo with `args` in `directory`, feeding `input` to its standard input.
inline RunResult runKorvo(const fs::path& directory, const std::vector<std::string>& args,
                          const std::string& input = std::string()) {
    KorvoProcess process(directory, args, input);
    return process.wait();
}

// The bytes of a string given as a list of byte values.
inline std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// A level-0 archive made by hand: the header lines of `entries` (name,
// content), then each content raw after its type byte 0, then `tail`.
inline std::string levelZeroArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                                    const std::string& tail = std::string()) {
    std::string archive = "korvo -0\r\n";
    for (const auto& [name, content] : entries) archive += std::to_string(content.size()) + "\t" + name + "\r\n";
    archive.push_back('\x1A');
    for (const auto& entry : entries) {
        archive.push_back('\0');
        archive += entry.second;
    }
    return archive + tail;
}

// Names of the entries of a directory (not recursive), sorted.
inline std::vector<std::string> entriesOf(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Deterministic test data: a 32-bit linear congruential generator.
class TestRandom {
public:
    explicit TestRandom(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_;
    }
    int byte() { return static_cast<int>(next() >> 24); }

private:
    std::uint32_t state_;
};

// Standard output up to (not including) the statistics line.
inline std::string perFileLines(const std::string& out) {
    std::size_t end = out.rfind('\n', out.size() - 2);
    return end == std::string::npos ? std::string() : out.substr(0, end + 1);
}

// `lines` (whole lines) as korvo writes them on standard error: each one
// after the program's name.
inline std::string diagnostics(const std::string& lines) {
    std::string prefixed;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = lines.find('\n', at);
        const std::size_t next = end == std::string::npos ? lines.size() : end + 1;
        prefixed += "korvo: " + lines.substr(at, next - at);
        at = next;
    }
    return prefixed;
}

// The statistics line: "<a> -> <b>", then a rate part when time was measured.
inline void expectStats(const std::string& out, const std::string& figures) {
    std::size_t start = out.rfind('\n', out.size() - 2);
    std::string line = out.substr(start == std::string::npos ? 0 : start + 1);
    ASSERT_EQ(line.substr(0, figures.size()), figures) << line;
    const std::string rest = line.substr(figures.size());
    EXPECT_TRUE(rest == "\n" || rest.substr(0, 2) == " (") << line;
}

// SHA-256 of a byte string, as 64 lower-case hex digits.
inline std::string sha256(const std::string& data) {
    static constexpr std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };

    std::string message = data;
    const std::uint64_t bitLength = std::uint64_t{data.size()} * 8;
    message.push_back(static_cast<char>(0x80));
    while (message.size() % 64 != 56) message.push_back(0);
    for (int i = 7; i >= 0; --i) message.push_back(static_cast<char>((bitLength >> (8 * i)) & 0xFF));

    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            w[i] = 0;
            for (int j = 0; j < 4; ++j)
                w[i] = (w[i] << 8) | static_cast<unsigned char>(message[block + 4 * std::size_t(i) + std::size_t(j)]);
        }
        for (int i = 16; i < 64; ++i) {
            std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        h[5] += f;
        h[6] += g;
        h[7] += hh;
    }
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::uint32_t v : h)
        for (int i = 28; i >= 0; i -= 4) hex.push_back(digits[(v >> i) & 15]);
    return hex;
}

}  // namespace korvo::cli
