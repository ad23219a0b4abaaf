// Round trips at levels 1 to 3: every corpus file (one archive per corpus
// set, each set at one level; only with a corpus directory) and a set of
// edge inputs at every level are archived, extracted in another directory
// and compared with the originals.
#include <cctype>

#include "TestData.hpp"
#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

// Archives `names` (relative to `from`) at `level`, extracts the archive in
// a fresh directory and expects every file back unchanged.
// With `compareAfter`, a second run where the files now exist must find
// every one identical.
void roundTrip(const fs::path& from, const std::vector<std::string>& names, const std::string& level,
               bool compareAfter) {
    TempDir dir;
    const fs::path archive = dir / "a.kv";
    std::vector<std::string> args{level, archive.string()};
    args.insert(args.end(), names.begin(), names.end());
    RunResult c = runKorvo(from, args);
    ASSERT_EQ(c.code, 0) << c.err;
    ASSERT_EQ(c.err, "");

    const fs::path out = dir.sub("out");
    RunResult x = runKorvo(out, {archive.string()});
    ASSERT_EQ(x.code, 0) << x.err;
    EXPECT_EQ(x.err, "");
    std::size_t lines = 0;
    for (std::size_t at = x.out.find("extracted\n"); at != std::string::npos; at = x.out.find("extracted\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, names.size()) << x.out;
    for (const std::string& name : names) EXPECT_TRUE(readFile(out / name) == readFile(from / name)) << name;

    if (!compareAfter) return;
    RunResult k = runKorvo(out, {archive.string()});
    ASSERT_EQ(k.code, 0) << k.err;
    std::size_t identical = 0;
    for (std::size_t at = k.out.find("identical\n"); at != std::string::npos; at = k.out.find("identical\n", at + 1))
        ++identical;
    EXPECT_EQ(identical, names.size()) << k.out;
}

struct CorpusSet {
    std::string folder;
    std::string level;
};

void PrintTo(const CorpusSet& c, std::ostream* os) { *os << c.folder << " at " << c.level; }

class CorpusRoundTrip : public ::testing::TestWithParam<CorpusSet> {};

TEST_P(CorpusRoundTrip, EveryFileComesBackUnchanged) {
    KORVO_REQUIRE_CORPUS(folder, GetParam().folder);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
#ifdef KORVO_SANITIZED
    // Under the sanitizers the program runs many times slower: the first
    // 48 KiB of every file stand for it.
    TempDir prefixes;
    for (const std::string& name : names) writeFile(prefixes / name, readFile(folder / name).substr(0, 48 * 1024));
    roundTrip(prefixes.path(), names, GetParam().level, false);
#else
    roundTrip(folder, names, GetParam().level, false);
#endif
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRoundTrip,
                         ::testing::Values(CorpusSet{"calgary", "-1"}, CorpusSet{"canterbury", "-2"},
                                           CorpusSet{"snappy-testdata", "-3"}, CorpusSet{"large", "-1"}),
                         [](const ::testing::TestParamInfo<CorpusSet>& info) {
                             std::string name;
                             for (char c : info.param.folder) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                             return name;
                         });

// Edge inputs, all in one archive per level so that they also follow each
// other in one coded stream.
class EdgeInputs : public ::testing::TestWithParam<std::string> {};

TEST_P(EdgeInputs, ComeBackUnchanged) {
    TempDir dir;
    TestRandom random(21);
    std::string block;
    for (int i = 0; i < 700; ++i) block.push_back(static_cast<char>(random.byte()));
    std::string repeated;
    for (int k = 0; k < 6; ++k) repeated += block;  // matches above 400 bytes: the long-repetition path
    std::string noise;
    for (int i = 0; i < 20000; ++i) noise.push_back(static_cast<char>(random.byte()));
    std::string counter;
    for (int i = 0; i < 4096; ++i) counter += std::string{static_cast<char>(i >> 8), static_cast<char>(i & 255)};
    const std::vector<std::pair<std::string, std::string>> files{
        {"empty.tar", ""},
        {"one.tar", "\x7F"},
        {"zero.tar", std::string(1, '\0')},
        {"ff.tar", std::string(1, '\xFF')},
        {"zeros.tar", std::string(50000, '\0')},
        {"ones.tar", std::string(30000, '\xFF')},
        {"repeated.tar", repeated},
        {"noise.tar", noise},
        {"counter.tar", counter},
        {"empty2.tar", ""},
        {"repeated-again.tar", block + repeated},
    };
    std::vector<std::string> names;
    for (const auto& [name, content] : files) {
        writeFile(dir / name, content);
        names.push_back(name);
    }
    roundTrip(dir.path(), names, GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, EdgeInputs, ::testing::Values("-1", "-2", "-3"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "level" + info.param.substr(1);
                         });

}  // namespace
}  // namespace korvo::cli
