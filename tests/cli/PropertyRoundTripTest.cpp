// Property: every archive gives back exactly the files it was made from.
// Random sets of files (empty to a few hundred KiB; random, repetitive,
// text-like, executable-like and bitmap-like content, mixed in one archive)
// are archived at each level, extracted in another directory, then compared
// there (the same archive read a second time: every entry identical) and
// compared against the originals. The sets come from fixed seeds, so every
// run tests the same archives.
#include "cli/CliHelper.hpp"

#include <cstring>

namespace korvo::cli {
namespace {

// Limits per set of files: the largest file and the total.
struct SetLimits {
    int sets;
    std::size_t largest;
    std::size_t total;
};

SetLimits limitsFor(int level) {
#ifdef KORVO_SANITIZED
    (void)level;
    return {1, 12 * 1024, 24 * 1024};
#else
    // The higher levels code about 35 KB/s; keep each level's test short.
    if (level >= 4) return {2, 48 * 1024, 80 * 1024};
    return {3, 256 * 1024, 400 * 1024};
#endif
}

class Generator {
public:
    explicit Generator(std::uint32_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t n) { return n ? random_.next() % n : 0; }
    int byte() { return random_.byte(); }

    std::string randomBytes(std::size_t n) {
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>(byte());
        return s;
    }

    // A short block repeated, with a changed byte now and then.
    std::string repetitive(std::size_t n) {
        const std::string block = randomBytes(1 + below(300));
        std::string s;
        while (s.size() < n) s += block;
        s.resize(n);
        for (std::size_t i = 0; i < n / 200; ++i) s[below(static_cast<std::uint32_t>(n))] = static_cast<char>(byte());
        return s;
    }

    // Sentences of common English words and made-up ones, with capitals,
    // punctuation, numbers and line breaks.
    std::string text(std::size_t n) {
        static const char* const common[] = {"the", "and", "of", "to", "in", "is", "that", "it", "was", "for",
                                             "on", "are", "with", "as", "be", "at", "this", "have", "from", "or"};
        static const char* const syllables[] = {"ka", "lo", "mer", "tin", "sa", "ve", "ron", "di", "pul", "es"};
        std::string s;
        std::size_t column = 0;
        bool sentenceStart = true;
        while (s.size() < n) {
            std::string word;
            if (below(3) != 0) {
                word = common[below(20)];
            } else if (below(10) == 0) {
                word = std::to_string(below(10000));
            } else {
                for (std::uint32_t k = 0, m = 1 + below(3); k < m; ++k) word += syllables[below(10)];
            }
            if (sentenceStart) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            sentenceStart = false;
            s += word;
            column += word.size();
            const std::uint32_t mark = below(12);
            if (mark == 0) {
                s += '.';
                sentenceStart = true;
            } else if (mark == 1) {
                s += ',';
            }
            if (column > 60 + below(15)) {
                s += below(8) == 0 ? "\n\n" : "\n";
                column = 0;
            } else {
                s += ' ';
                ++column;
            }
        }
        s.resize(n);
        return s;
    }

    // "MZ", a header, then code-like bytes with dense calls and jumps whose
    // displacements reach a few KiB either way.
    std::string executable(std::size_t n) {
        std::string s = "MZ";
        s += randomBytes(62);
        static const int opcodes[] = {0x8B, 0x89, 0x55, 0x5D, 0xC3, 0x83, 0x48, 0x0F, 0x74, 0x75, 0x00, 0xFF};
        while (s.size() < n) {
            const std::uint32_t r = below(10);
            if (r < 3) {
                s += static_cast<char>(r == 0 ? 0xE9 : 0xE8);
                const auto displacement = static_cast<std::uint32_t>(static_cast<std::int32_t>(below(8192)) - 4096);
                for (int k = 0; k < 4; ++k) s += static_cast<char>((displacement >> (8 * k)) & 0xFF);
            } else {
                s += static_cast<char>(opcodes[below(12)]);
            }
        }
        s.resize(n);
        return s;
    }

    // A 24-bit bitmap: file and info headers, then rows of smooth pixels.
    std::string bitmap(std::size_t n) {
        const std::uint32_t width = 8 + below(120);
        const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
        const std::uint32_t height = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(n / rowBytes));
        const std::uint32_t pixels = rowBytes * height;
        std::string s;
        auto put = [&s](std::uint32_t v, int bytes) {
            for (int k = 0; k < bytes; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
        };
        s += "BM";
        put(54 + pixels, 4);
        put(0, 4);
        put(54, 4);
        put(40, 4);
        put(width, 4);
        put(height, 4);
        put(1, 2);
        put(24, 2);
        put(0, 4);
        put(pixels, 4);
        put(2835, 4);
        put(2835, 4);
        put(0, 4);
        put(0, 4);
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < rowBytes; ++x) {
                const std::uint32_t v = (x * 2 + y * 3 + below(9)) & 0xFF;
                s += static_cast<char>(x < width * 3 ? v : 0);
            }
        }
        return s;
    }

private:
    TestRandom random_;
};

struct StoredFile {
    std::string name;
    std::string content;
};

std::vector<StoredFile> makeSet(std::uint32_t seed, const SetLimits& limits) {
    Generator g(seed);
    std::vector<StoredFile> files;
    const std::uint32_t count = 1 + g.below(5);
    std::size_t total = 0;
    for (std::uint32_t i = 0; i < count && total < limits.total; ++i) {
        std::size_t size;
        const std::uint32_t band = g.below(10);
        if (band == 0) size = 0;
        else if (band <= 2) size = 1 + g.below(64);
        else if (band <= 5) size = g.below(4096);
        else if (band <= 8) size = g.below(32768);
        else size = g.below(static_cast<std::uint32_t>(limits.largest));
        size = std::min({size, limits.largest, limits.total - total});
        total += size;
        static const char* const kinds[] = {"bin", "rep", "txt", "exe", "bmp"};
        const std::uint32_t kind = g.below(5);
        std::string content;
        switch (kind) {
        case 0: content = g.randomBytes(size); break;
        case 1: content = g.repetitive(size); break;
        case 2: content = g.text(size); break;
        case 3: content = g.executable(size); break;
        default: content = size < 60 ? g.randomBytes(size) : g.bitmap(size); break;
        }
        const bool inSubdirectory = g.below(4) == 0;
        files.push_back({std::string(inSubdirectory ? "sub/f" : "f") + std::to_string(i) + "." + kinds[kind], content});
    }
    return files;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string describe(const std::vector<StoredFile>& files) {
    std::string s;
    for (const StoredFile& f : files) s += " " + f.name + "(" + std::to_string(f.content.size()) + ")";
    return s;
}

class PropertyRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(PropertyRoundTrip, ArchivesGiveBackEveryFileAndCompareIdentical) {
    const int level = GetParam();
    const SetLimits limits = limitsFor(level);
    for (int set = 0; set < limits.sets; ++set) {
        const std::uint32_t seed = 1000u * static_cast<std::uint32_t>(level) + static_cast<std::uint32_t>(set);
        const std::vector<StoredFile> files = makeSet(seed, limits);
        SCOPED_TRACE("seed " + std::to_string(seed) + ":" + describe(files));
        TempDir src, out;
        std::vector<std::string> args{"-" + std::to_string(level), "a.kv"};
        for (const StoredFile& f : files) {
            writeFile(src / f.name, f.content);
            args.push_back(f.name);
        }
        RunResult made = runKorvo(src.path(), args);
        ASSERT_EQ(made.code, 0) << made.err;
        ASSERT_EQ(made.err, "");
        const std::string archive = (src / "a.kv").string();

        RunResult extracted = runKorvo(out.path(), {archive});
        ASSERT_EQ(extracted.code, 0) << extracted.err;
        EXPECT_EQ(occurrences(extracted.out, "extracted\n"), files.size()) << extracted.out;
        for (const StoredFile& f : files) EXPECT_EQ(readFile(out / f.name), f.content) << f.name;

        // The same archive read again: every entry is now compared.
        RunResult again = runKorvo(out.path(), {archive});
        EXPECT_EQ(again.code, 0) << again.err;
        EXPECT_EQ(occurrences(again.out, "identical\n"), files.size()) << again.out;

        // Compared against the files it was made from.
        RunResult compared = runKorvo(src.path(), {"a.kv"});
        EXPECT_EQ(compared.code, 0) << compared.err;
        EXPECT_EQ(occurrences(compared.out, "identical\n"), files.size()) << compared.out;
        EXPECT_EQ(occurrences(compared.out, "differ at"), 0u);
        for (const StoredFile& f : files) EXPECT_EQ(readFile(src / f.name), f.content) << f.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PropertyRoundTrip, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace korvo::cli
