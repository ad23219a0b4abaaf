// The engine vectors: archives of untransformed inputs made by an
// independent implementation of the format. Each is recreated from a copy of
// its inputs and must come out byte for byte the same; each reference
// archive must extract to its inputs.
#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

// Both tests run the program on a named set of inputs at one level and find the reference archive
// under this directory as name-level.kv. One compresses copies of the inputs and compares the
// result with the reference; the other extracts the reference itself, so it does not depend on
// what the first produced. All output goes to temporary directories, which leaves the shared
// vectors unchanged.
const fs::path kVectors = fs::path(KORVO_SHARED_DIR) / "vectors" / "engine";

struct Vector {
    std::string name;
    // The names are passed to the program in this order, so a reordered list need not reproduce
    // the reference archive.
    std::vector<std::string> inputs;
};

const Vector kGrammar{"grammar", {"grammar.lsp.tar"}};
const Vector kSum{"sum", {"sum.tar"}};
const Vector kRepeat{"repeat", {"repeat.tar"}};
const Vector kMulti{"multi", {"empty.tar", "one.tar", "xargs.1.tar"}};

struct VectorCase {
    Vector vector;
    int level;
};

void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.vector.name << " at level " << c.level; }

// Multi at level 3 becomes multi_level3; the hyphen of the archive names is not allowed in a
// GoogleTest name.
std::string caseName(const ::testing::TestParamInfo<VectorCase>& info) {
    return info.param.vector.name + "_level" + std::to_string(info.param.level);
}


class EngineVector : public ::testing::TestWithParam<VectorCase> {};

TEST_P(EngineVector, ArchiveIsRecreatedByteForByte) {
    const Vector& v = GetParam().vector;
    const std::string level = std::to_string(GetParam().level);
    TempDir dir;
    const fs::path inputs = dir.sub("inputs");
    for (const std::string& input : v.inputs) fs::copy_file(kVectors / "inputs" / input, inputs / input);
    // The archive goes one level up, beside the inputs directory: grammar at level 2 is written to
    // ../grammar-2.kv and read back below from dir.
    std::vector<std::string> args{"-" + level, "../" + v.name + "-" + level + ".kv"};
    args.insert(args.end(), v.inputs.begin(), v.inputs.end());
    RunResult r = runKorvo(inputs, args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string made = readFile(dir / (v.name + "-" + level + ".kv"));
    const std::string reference = readFile(kVectors / (v.name + "-" + level + ".kv"));
    // Without this check, an empty reference would equal an empty result and the comparison would
    // pass.
    ASSERT_FALSE(reference.empty());
    // Counts the leading bytes the two archives share. If one is a prefix of the other, say 100
    // bytes against 120, this stops at 100 and the sizes in the message explain the difference.
    std::size_t first = 0;
    while (first < made.size() && first < reference.size() && made[first] == reference[first]) ++first;
    EXPECT_TRUE(made == reference) << "first difference at byte " << first << " (sizes " << made.size() << " and "
                                   << reference.size() << ")";
}

TEST_P(EngineVector, ReferenceArchiveExtractsToTheInputs) {
    const Vector& v = GetParam().vector;
    const std::string level = std::to_string(GetParam().level);
    TempDir dir;
    // An archive named alone is extracted into the directory the program runs in, here an empty
    // one, so no file can already exist and be compared instead.
    RunResult r = runKorvo(dir.path(), {(kVectors / (v.name + "-" + level + ".kv")).string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const std::string& input : v.inputs) {
        const std::size_t line = r.out.find(input + ": ");
        ASSERT_NE(line, std::string::npos) << r.out;
        // The result text is 11 characters with its two trailing spaces, so starting 11 before the
        // newline and taking 12 covers exactly the end of this entry's line.
        EXPECT_EQ(r.out.substr(r.out.find('\n', line) - 11, 12), "extracted  \n") << r.out;
        EXPECT_TRUE(readFile(dir / input) == readFile(kVectors / "inputs" / input)) << input;
    }
}

// Four vectors at levels 0 to 4 give 20 cases for each of the two tests, and each case needs its
// own reference archive.
INSTANTIATE_TEST_SUITE_P(Conformance, EngineVector,
                         ::testing::Values(VectorCase{kGrammar, 0}, VectorCase{kGrammar, 1}, VectorCase{kGrammar, 2},
                                           VectorCase{kGrammar, 3}, VectorCase{kGrammar, 4},  //
                                           VectorCase{kSum, 0}, VectorCase{kSum, 1}, VectorCase{kSum, 2},
                                           VectorCase{kSum, 3}, VectorCase{kSum, 4},  //
                                           VectorCase{kRepeat, 0}, VectorCase{kRepeat, 1}, VectorCase{kRepeat, 2},
                                           VectorCase{kRepeat, 3}, VectorCase{kRepeat, 4},  //
                                           VectorCase{kMulti, 0}, VectorCase{kMulti, 1}, VectorCase{kMulti, 2},
                                           VectorCase{kMulti, 3}, VectorCase{kMulti, 4}),
                         caseName);

}  // namespace
}  // namespace korvo::cli
