// The engine vectors: archives of untransformed inputs made by an
// independent implementation of the format (tests/data/vectors/README.md).
// Each is recreated from its inputs and must come out byte for byte the
// same, and the archive must extract to its inputs.
//
// The vectors of generated data are kept whole in tests/data/vectors/. The
// others hold public corpus files, which the repository does not carry: for
// those the SHA-256 of the reference archive is kept here and the inputs are
// read from the corpus directory (the rows are skipped without one).
#include "TestData.hpp"
#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

using korvo::testing::testDataPath;

// One input of a vector: its stored name and where its bytes come from.
struct VectorInput {
    std::string name;
    std::string corpusFile;  // relative to the corpus directory; empty for the two below
    std::string content;     // the bytes of an input that is neither in the tree nor in the corpus
};

struct Vector {
    std::string name;
    std::vector<VectorInput> inputs;
    bool inTree;  // reference archives and inputs in tests/data/vectors/
};

const Vector kGrammar{"grammar", {{"grammar.lsp.tar", "canterbury/grammar.lsp", ""}}, false};
const Vector kSum{"sum", {{"sum.tar", "canterbury/sum", ""}}, false};
const Vector kRepeat{"repeat", {{"repeat.tar", "", ""}}, true};
const Vector kMulti{"multi",
                    {{"empty.tar", "", ""}, {"one.tar", "", "A"}, {"xargs.1.tar", "canterbury/xargs.1", ""}},
                    false};

struct VectorCase {
    Vector vector;
    int level;
    std::string sha256;  // of the reference archive
};

void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.vector.name << " at level " << c.level; }

// Multi at level 3 becomes multi_level3; the hyphen of the archive names is not allowed in a
// GoogleTest name.
std::string caseName(const ::testing::TestParamInfo<VectorCase>& info) {
    return info.param.vector.name + "_level" + std::to_string(info.param.level);
}

class EngineVector : public ::testing::TestWithParam<VectorCase> {
protected:
    // Writes the vector's inputs into `directory`; false (with the test
    // skipped or failed) when a corpus input is not available.
    bool writeInputs(const fs::path& directory) {
        for (const VectorInput& input : GetParam().vector.inputs) {
            std::string bytes = input.content;
            if (GetParam().vector.inTree) {
                bytes = readFile(testDataPath("vectors/inputs/" + input.name));
            } else if (!input.corpusFile.empty()) {
                if (korvo::testing::corpusDirectory().empty()) {
                    skipReason_ = korvo::testing::corpusSkipReason(input.corpusFile);
                    return false;
                }
                const fs::path source = fs::path(korvo::testing::corpusDirectory()) / input.corpusFile;
                if (!fs::exists(source)) {
                    ADD_FAILURE() << "corpus path missing: " << source.string();
                    return false;
                }
                bytes = readFile(source);
            }
            writeFile(directory / input.name, bytes);
        }
        return true;
    }
    std::string skipReason_;
};

TEST_P(EngineVector, ArchiveIsRecreatedByteForByte) {
    const VectorCase& c = GetParam();
    const std::string level = std::to_string(c.level);
    TempDir dir;
    const fs::path inputs = dir.sub("inputs");
    if (!writeInputs(inputs)) {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        return;
    }
    std::vector<std::string> args{"-" + level, "../made.kv"};
    for (const VectorInput& input : c.vector.inputs) args.push_back(input.name);
    RunResult r = runKorvo(inputs, args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The vectors are archives without the integrity record: the one made
    // here equals its reference once the record is taken out.
    const std::string made = bareArchive(readFile(dir / "made.kv"));
    EXPECT_EQ(sha256(made), c.sha256) << "archive of " << made.size() << " bytes";
    if (c.vector.inTree) {
        const std::string reference = readFile(testDataPath("vectors/" + c.vector.name + "-" + level + ".kv"));
        ASSERT_EQ(sha256(reference), c.sha256) << "tests/data/vectors/ is not the pinned reference";
        std::size_t first = 0;
        while (first < made.size() && first < reference.size() && made[first] == reference[first]) ++first;
        EXPECT_TRUE(made == reference) << "first difference at byte " << first << " (sizes " << made.size()
                                       << " and " << reference.size() << ")";
    }

    // The reference archive (or the one made here, which has the same bytes)
    // extracts to the inputs.
    const fs::path archive =
        c.vector.inTree ? testDataPath("vectors/" + c.vector.name + "-" + level + ".kv") : dir / "made.kv";
    const fs::path out = dir.sub("out");
    RunResult x = runKorvo(out, {archive.string()});
    ASSERT_EQ(x.code, 0) << x.err;
    // A reference has no hashes, and says so; the archive made here has.
    EXPECT_EQ(x.err, diagnostics(c.vector.inTree ? archive.string() + ": holds no hashes, so damage cannot be detected in it\n"
                                     : std::string()));
    for (const VectorInput& input : c.vector.inputs) {
        const std::size_t line = x.out.find(input.name + ": ");
        ASSERT_NE(line, std::string::npos) << x.out;
        EXPECT_EQ(x.out.substr(x.out.find('\n', line) - 11, 12), ": extracted\n") << x.out;
        EXPECT_TRUE(readFile(out / input.name) == readFile(inputs / input.name)) << input.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, EngineVector,
    ::testing::Values(
        VectorCase{kRepeat, 0, "370e547c7f2cd0e0688e9a73e1c1f4538f4a2cd10ea4fe3d423ee16a1796fadd"},
        VectorCase{kRepeat, 1, "455972ffcbb0263cd36ee1d5f7ccf2462c9968256953e7880bf7903c241562f0"},
        VectorCase{kRepeat, 2, "9092ae81fb3e081fd7c5e2760954c474d0e46af6573b162eee9f196c4eb35abd"},
        VectorCase{kRepeat, 3, "9eeb7cbf2d6927edb4a108ed92d770d7c4ae2318ddb97b0a6dd573872a8a981a"},
        VectorCase{kRepeat, 4, "4f1875902d8555f3a5df29d938f52b93c661049df610d2e8768671c453e8bb0f"},
        VectorCase{kGrammar, 0, "b94120591a19dabcb8b74a4131859f0a54143e91102074a3620a3adc30718c01"},
        VectorCase{kGrammar, 1, "e6796afc988268d77c2714297071e7402fb6cf54dbf18f7362771d513dd1e44d"},
        VectorCase{kGrammar, 2, "2a23f6612750d0dc626f78da124bff21d5f5a1ffc85d3ce9ef9e91d37946549b"},
        VectorCase{kGrammar, 3, "55c6d4bda46bb6aca61fccd6bb55647188ca64624b6e53e3c3383dd1da2dfb0c"},
        VectorCase{kGrammar, 4, "f798d7125e9f4bde566067c99715509592e2911ae59419d263238c21aa6b606c"},
        VectorCase{kSum, 0, "930689ad1d56f9d3d101c9d041efa5e3f57b4c222494db1a3559e061401eed44"},
        VectorCase{kSum, 1, "e5becb5f0938e1dde800de0981bd420add9fd85ef6ed3978a37ea4a63a2b6d75"},
        VectorCase{kSum, 2, "c3ed224af0ae7c6cf898be089d454c9a5bd98f8d1e8be48952b654f524a6569e"},
        VectorCase{kSum, 3, "7ee77af400ddfad1ffdd82284e590117fa7a76dd3f01ddac09e09f49114c3ff9"},
        VectorCase{kSum, 4, "5cbfb327706447d9b0e254b526c605263d4fa3d612b620ee1c0fec941cf5c2f1"},
        VectorCase{kMulti, 0, "ede6e7604174339638b28414bb3c198d8eaabe5743040531ed4a5301bee99960"},
        VectorCase{kMulti, 1, "052c85fd59ee84b5790019c7b463d75a2ccabbee57667a2cbe68ce1fff975158"},
        VectorCase{kMulti, 2, "b31d717533ca40de4837f5f098a3c74552d1d91917e28d0583d2742642119975"},
        VectorCase{kMulti, 3, "2909ed69d6f20f60aeb6e491d121504162329b024de5ed47018458dc008b3fd8"},
        VectorCase{kMulti, 4, "06bfbbb8acd3c37a371474da4327928a0238b2e03e39634385faaf94376c68cb"}),
    caseName);

}  // namespace
}  // namespace korvo::cli
