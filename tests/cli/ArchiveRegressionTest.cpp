// Pins the exact archives of a fixed set of inputs at several levels by
// their SHA-256.
//
// An optimisation must leave every hash below unchanged. A change that
// alters the archive format on purpose (a conformance fix) changes them: its
// commit must say so and update the table in the same commit.
//
// The inputs are generated here and stored under names with an extension
// that keeps them from text detection, so the pins cover the coder, the
// models and the x86 transform; texts that take the transform with the
// English dictionary get their own rows. Rows that also hold public corpus
// files (grammar.lsp, obj1, alice29.txt) run only when a corpus directory is
// given; the generated rows alone guard raw, x86 and text segments at every
// pinned level on any checkout.
#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>

#include "GeneratedText.hpp"
#include "TestData.hpp"
#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

std::string textLike() {
    static const char* words[] = {"the ",   "of ",    "archive ", "and ",  "model ", "context ", "a ",
                                  "bit ",   "mixer ", "to ",      "in ",   "byte ",  "state ",   "is ",
                                  "which ", "map, ",  "order ",   "hash. ", "\n",    "table "};
    TestRandom random(11);
    std::string s;
    while (s.size() < 12000) s += words[(random.next() >> 8) % 20];
    return s;
}

std::string binary() {
    TestRandom random(12);
    std::string s;
    for (int i = 0; i < 8000; ++i) {
        // Mostly small values with a few structures: a 16-bit counter, noise.
        if (i % 4 == 0) s.push_back(static_cast<char>(i >> 4));
        else if (i % 4 == 1) s.push_back(static_cast<char>(random.byte() & 0x0F));
        else s.push_back(static_cast<char>(random.byte()));
    }
    return s;
}

std::string repetitive() {
    TestRandom random(13);
    std::string block;
    for (int i = 0; i < 600; ++i) block.push_back(static_cast<char>(random.byte()));
    std::string s;
    for (int k = 0; k < 12; ++k) {
        s += block;
        s += std::string(static_cast<std::size_t>(50 + k * 20), static_cast<char>('a' + k));
    }
    return s;
}

// An executable-like file: "MZ", a small header, then code with dense
// E8/E9 call and jump instructions whose targets are near each other.
std::string executableLike() {
    TestRandom random(14);
    std::string s = "MZ";
    s += std::string(62, '\0');
    while (s.size() < 10000) {
        const std::uint32_t r = random.next();
        if ((r & 3) == 0) {
            s.push_back(static_cast<char>((r & 4) ? 0xE8 : 0xE9));
            const std::uint32_t target = 0x1000u + ((r >> 8) & 0x3FFu) * 16u - static_cast<std::uint32_t>(s.size());
            for (int b = 0; b < 4; ++b) s.push_back(static_cast<char>((target >> (8 * b)) & 0xFF));
        } else {
            static const unsigned char ops[] = {0x55, 0x8B, 0xEC, 0x83, 0xC4, 0x5D, 0xC3, 0x50, 0x6A, 0x00, 0x89, 0x45};
            s.push_back(static_cast<char>(ops[(r >> 4) % 12]));
        }
    }
    return s;
}

struct Input {
    std::string name;
    std::string content;     // generated inputs
    std::string corpusFile;  // corpus inputs: the file, relative to the corpus directory
    std::size_t prefix = std::string::npos;  // corpus inputs: how much of the file
    bool text = false;       // takes the text transform
};

// Every input; a pin's set names one input or a group:
//   "all"             every untransformed input (with the corpus ones)
//   "generated"       the generated untransformed inputs
//   "texts"           prose.txt and alice.txt
//   "generated texts" prose.txt and wrapped.txt
const std::vector<Input>& inputs() {
    static const std::vector<Input> all{
        {"text.tar", textLike(), ""},
        {"binary.tar", binary(), ""},
        {"repetitive.tar", repetitive(), ""},
        {"program.exe", executableLike(), ""},
        {"empty.tar", "", ""},
        {"grammar.lsp.tar", "", "canterbury/grammar.lsp"},
        {"obj1.tar", "", "calgary/obj1"},
        {"prose.txt", textLike(), "", std::string::npos, true},
        {"wrapped.txt", korvo::testing::wrappedProse(), "", std::string::npos, true},
        {"alice.txt", "", "canterbury/alice29.txt", 40000, true},
    };
    return all;
}

bool inSet(const Input& input, const std::string& set) {
    if (set == input.name) return true;
    if (set == "all") return !input.text;
    if (set == "generated") return !input.text && input.corpusFile.empty();
    if (set == "texts") return input.name == "prose.txt" || input.name == "alice.txt";
    if (set == "generated texts") return input.name == "prose.txt" || input.name == "wrapped.txt";
    return false;
}

// Writes the inputs of `set` into `directory` and returns their names, in
// table order; an empty list with `missing` set when a corpus input is not
// available.
std::vector<std::string> writeSet(const std::string& set, const fs::path& directory, std::string& missing) {
    std::vector<std::string> names;
    for (const Input& input : inputs()) {
        if (!inSet(input, set)) continue;
        std::string bytes = input.content;
        if (!input.corpusFile.empty()) {
            const std::string corpus = korvo::testing::corpusDirectory();
            const fs::path source = fs::path(corpus) / input.corpusFile;
            if (corpus.empty() || !fs::exists(source)) {
                missing = input.corpusFile;
                return {};
            }
            bytes = readFile(source).substr(0, input.prefix);
        }
        writeFile(directory / input.name, bytes);
        names.push_back(input.name);
    }
    return names;
}

TEST(ArchiveRegression, HashOfTheTestIsSha256) {
    EXPECT_EQ(sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

struct Pin {
    std::string set;  // one input's name, or "all" for every input in one archive
    int level;
    std::string sha256;
};

void PrintTo(const Pin& p, std::ostream* os) { *os << p.set << " at level " << p.level; }

class ArchiveRegression : public ::testing::TestWithParam<Pin> {};

TEST_P(ArchiveRegression, ArchiveHashIsUnchanged) {
    TempDir dir;
    const fs::path in = dir.sub("in");
    std::string missing;
    const std::vector<std::string> names = writeSet(GetParam().set, in, missing);
    if (!missing.empty()) {
        if (korvo::testing::corpusDirectory().empty()) GTEST_SKIP() << korvo::testing::corpusSkipReason(missing);
        FAIL() << "corpus file missing: " << missing;
    }
    ASSERT_FALSE(names.empty());
    std::vector<std::string> args{"-0", "../a.kv"};
    args[0][1] = static_cast<char>('0' + GetParam().level);
    args.insert(args.end(), names.begin(), names.end());
    RunResult r = runKorvo(in, args);
    ASSERT_EQ(r.code, 0) << r.err;
    // The record depends on the inputs' times: the pins hold the archive
    // without it, byte for byte what a writer of the bare format makes.
    const std::string archive = bareArchive(readFile(dir / "a.kv"));
    EXPECT_EQ(sha256(archive), GetParam().sha256) << "archive of " << archive.size() << " bytes";
}

// The whole archive, its integrity record included, of inputs whose modes
// and times are fixed: the record's layout and hashes are pinned with it.
TEST(ArchiveRegression, ArchiveWithItsRecordIsUnchanged) {
    TempDir dir;
    const fs::path in = dir.sub("in");
    struct Input {
        std::string name;
        std::string bytes;
        mode_t mode;
        struct timespec time;
    };
    std::string binary;
    for (int i = 0; i < 3000; ++i) binary.push_back(static_cast<char>((i * 37) ^ (i >> 3)));
    const Input inputs[] = {
        {"notes.txt", std::string(40, '-') + "\nthe archive holds what it stored\n", 0644, {1700000000, 250000000}},
        {"run.bin", binary, 0755, {1000000000, 0}},
    };
    std::vector<std::string> args{"-1", "../a.kv"};
    for (const Input& input : inputs) {
        writeFile(in / input.name, input.bytes);
        ASSERT_EQ(::chmod((in / input.name).c_str(), input.mode), 0);
        const struct timespec times[2] = {{0, UTIME_NOW}, input.time};
        ASSERT_EQ(::utimensat(AT_FDCWD, (in / input.name).c_str(), times, 0), 0);
        args.push_back(input.name);
    }
    RunResult r = runKorvo(in, args);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string archive = readFile(dir / "a.kv");
    EXPECT_EQ(sha256(archive), "43ed54041414fd4f39113bfe61d42dd16b15b4d3c861e3383d2f89ebb12484e7") << "archive of " << archive.size() << " bytes";
}

// The mixer's vector kernels compute exactly what the scalar definitions do,
// so the choice of kernel (KORVO_KERNELS) never shows in an archive.
TEST(ArchiveRegression, ArchiveDoesNotDependOnTheMixerKernels) {
    TempDir dir;
    const fs::path in = dir.sub("in");
    std::vector<std::string> args{"-1", "../a.kv"};
    std::string missing;
    for (const char* set : {"generated", "generated texts"})
        for (const std::string& name : writeSet(set, in, missing)) args.push_back(name);
    std::string hashes[3];
    const char* kernels[3] = {"scalar", "sse2", "avx2"};
    for (int k = 0; k < 3; ++k) {
        ::setenv("KORVO_KERNELS", kernels[k], 1);
        RunResult r = runKorvo(in, args);
        ::unsetenv("KORVO_KERNELS");
        ASSERT_EQ(r.code, 0) << r.err;
        hashes[k] = sha256(readFile(dir / "a.kv"));
        fs::remove(dir / "a.kv");
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(hashes[0], hashes[2]);
}

// The generated texts stand for every text pin on a checkout without the
// corpus: they must take the text transform with the English dictionary
// (the stream header, stored verbatim at level 0, names it), and the wrapped
// prose must also switch on capital conversion and the coding of line breaks.
TEST(ArchiveRegression, GeneratedTextsTakeTheEnglishDictionary) {
    struct Case {
        std::string name;
        bool capitalsAndLines;
    };
    for (const Case& c : {Case{"prose.txt", false}, Case{"wrapped.txt", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path in = dir.sub("in");
        std::string missing;
        ASSERT_EQ(writeSet(c.name, in, missing).size(), 1u);
        RunResult r = runKorvo(in, {"-0", "../a.kv", c.name});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("(text)"), std::string::npos) << r.out;
        const std::string archive = readFile(dir / "a.kv");
        // Body: type byte, stream length (4), option bytes (2), charset, short tag, main tag.
        const std::size_t body = archive.find('\x1A') + 1;
        ASSERT_LT(body + 10, archive.size());
        EXPECT_EQ(archive[body], 4);
        const int option1 = static_cast<unsigned char>(archive[body + 5]);
        const int option2 = static_cast<unsigned char>(archive[body + 6]);
        EXPECT_TRUE(option1 & 0x40) << "no dictionary";
        const std::size_t shortTag = body + 8;
        const std::size_t mainTag = shortTag + 1 + static_cast<unsigned char>(archive[shortTag]);
        EXPECT_EQ(archive.substr(mainTag, 3), std::string("\x02" "en"));
        if (c.capitalsAndLines) {
            EXPECT_TRUE(option1 & 0x20) << "no line-break coding";
            EXPECT_TRUE(option2 & 0x20) << "no capital conversion";
        }
    }
}

std::string pinName(const ::testing::TestParamInfo<Pin>& info) {
    std::string name;
    for (char c : info.param.set) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name + "_level" + std::to_string(info.param.level);
}

INSTANTIATE_TEST_SUITE_P(Pinned, ArchiveRegression, ::testing::ValuesIn(std::vector<Pin>{
    {"text.tar", 0, "e41cba43c5214a61efbe44d5908510ffdf68f1575f1d1ba6891b719646f30b8c"},
    {"text.tar", 1, "061e76a11d9f4ded7b5cc8bd98b942d0f7fdd32fb4d7b2964141b8f7a0b91ed6"},
    {"text.tar", 2, "18d33afcc91d4dd21dc99f0db77e14efee33633ed26b9e917d2053a3022334ba"},
    {"text.tar", 3, "6d7c893e1b5cffb1d837783ce32ccfc580e099965d382eaa036214d4d18b74e5"},
    {"text.tar", 4, "2095ecb796eaefe262fe526a87d49e23ec5893dd30e020fd272ca70f56ec23ce"},
    {"text.tar", 6, "75c7c14b02517b5e208579efd355527f6f9acfcd4dbd9b023367130acd161798"},
    {"binary.tar", 0, "a8a98405c398946f638c28439e29bfeb6df57e35b5ae16c0e717f28edfa780e5"},
    {"binary.tar", 1, "7ea2225c23140f0f690f73275cc0ea9a2115c8f9238ef3351f0f70aa3e72ec57"},
    {"binary.tar", 2, "d7dc644606af5ba7f066d8e45c3f9540dc580f6dda5dfbceec00e3ea99923311"},
    {"binary.tar", 3, "487cc809b500e38e111180a6cf2265779a156195276e478ad17d10234c1d4794"},
    {"binary.tar", 4, "d5c781750c67530533da6530987921d8fde8f85ba14a3690576884faf4959386"},
    {"binary.tar", 6, "27b27ca09b8022f3c2d2897932cbbd766e1b0943dfe5190bd5140575febcf165"},
    {"repetitive.tar", 0, "e768cad3db1875747b3c9e2ace33ad5a61cc1650148f6b9833cbc4b19bc65b6a"},
    {"repetitive.tar", 1, "108410cb609336db3807cf8e3f29d6abd11c91b558b746dd6e17e0c9f92a3aa8"},
    {"repetitive.tar", 2, "785c599aefdb3ba020d3b190fb495b8a06ce0626ff0994f36fe162b460be36f8"},
    {"repetitive.tar", 3, "1b98732c202ef17cd1910fcb5bd58139bc9a9829131de4d83109886d9624c14f"},
    {"repetitive.tar", 4, "09d471024ae862b5c3761b753c59c0e691bfe75217508a25fb8897f75a0d68e9"},
    {"repetitive.tar", 6, "8b0a8ffd509b428a3a7b8f33459a15d29027d6d8757647d6ab6905dd3511401c"},
    {"program.exe", 0, "4533d02b3a58a276a56490c4f55d6d8cbfdf1f68394858598278f3b4b7e02266"},
    {"program.exe", 1, "53b1598373a617ff81895d97eba50f8aa63ef959f8ed4e346ea53008adc92420"},
    {"program.exe", 2, "3fbb60dd6a0d210a0e20c73407fa052747dccc8352d22f47e42ffe049691d93a"},
    {"program.exe", 3, "52eb98545a9f757875c4e87aeee693f43dd1b1abe3f2a15dafc41f6aa2faaa4c"},
    {"program.exe", 4, "04633dca24970f2bd03fe0116a6fb4d153673f21e18e47b8e89320d0eb6ac27f"},
    {"program.exe", 6, "cbb5ca46933e635213dc72a3af776470089cd77ce5f76e0f182d2fc4ea525b6e"},
    {"empty.tar", 0, "cc73bbeb27931cb28270c04e4e75cff6b3dd856941068a1756917551d028eeab"},
    {"empty.tar", 1, "dda03228de6360f4b3236da005d5ccf6c980957af6d97cf83453a400b5193e34"},
    {"empty.tar", 2, "17b193fa432ac77842e54d3f4aa2f56481f1a19231516ad7f1fee8de1e2fc02b"},
    {"empty.tar", 3, "0c1e03574f38fcce37624657fe515476e825ca0b2f2d2f6f11f759ffe07d421a"},
    {"empty.tar", 4, "9dd34114635b71ae6875b9b6853a358d6f6958507432d175e299e5352174629c"},
    {"empty.tar", 6, "45bdf8e64bd18fe631021674e4ceaeef587f1006f2517f85f60e371107a8a6bf"},
    {"grammar.lsp.tar", 0, "b94120591a19dabcb8b74a4131859f0a54143e91102074a3620a3adc30718c01"},
    {"grammar.lsp.tar", 1, "e6796afc988268d77c2714297071e7402fb6cf54dbf18f7362771d513dd1e44d"},
    {"grammar.lsp.tar", 2, "2a23f6612750d0dc626f78da124bff21d5f5a1ffc85d3ce9ef9e91d37946549b"},
    {"grammar.lsp.tar", 3, "55c6d4bda46bb6aca61fccd6bb55647188ca64624b6e53e3c3383dd1da2dfb0c"},
    {"grammar.lsp.tar", 4, "f798d7125e9f4bde566067c99715509592e2911ae59419d263238c21aa6b606c"},
    {"grammar.lsp.tar", 6, "a7c6820fa6d6b89939ec2bcb9a8b78fef8e937a21486d94c91693e15d3567ab6"},
    {"obj1.tar", 0, "9e03a4a24e1cd455924035d12567e7c490b390349f885e4d2413ee9f576fcb29"},
    {"obj1.tar", 1, "f52382c0a0bd53ec87ee329c0f121a09e1c9d6e3f32741c0a9049964f071f109"},
    {"obj1.tar", 2, "46f7d7accb4ee66ffe926058dfd758f15669351b392c4df1bec3d8eb90a5e71c"},
    {"obj1.tar", 3, "d3adde240a8ec81905dbbd8b518fb13c0cf4b27c0aaf99cfe577602ff4256572"},
    {"obj1.tar", 4, "7b18e2d6f3e7a4b3a9b3b992335939ef9f193203d8f1eea6ba159a6da3dd3e56"},
    {"obj1.tar", 6, "875016bc6b8e562da615a77193944dca1d373b0daae0ab35027bd7a34f9004e6"},
    {"all", 0, "0cef1919ad383b2a29c7f7c959df3cf43ba8a1b1af583e8109d6616807b86a7a"},
    {"all", 1, "94f8c07811f13533811bc07ae422c8d2434f258a23ddaec78ba4c459ee922fe0"},
    {"all", 2, "39f7ebac20d99afeb0041ba0ecf64f97098f6e9f821286b4ca0f8359bd766ae8"},
    {"all", 3, "9dc17e6ce81cf0ddfc3f55b2e57581fdb21bd75e23663e23cf982f93893fb50c"},
    {"all", 4, "fc51de0b7bdb585ead7cb3e4a563f1b00da47a20434e432d6505211b794225cb"},
    {"all", 6, "2095581260c42d83595ea7eac0d488e436df9adc228c648ce3fda99f82ab81fb"},
    {"prose.txt", 1, "6da3e289923bd83171972faa2ab9ea5913b7bd168478e23cd7dd59b6b4ba9bbd"},
    {"wrapped.txt", 0, "8a60bc22620c20078f7777f419449b636f8e0e0971450b2060dc650e145470de"},
    {"wrapped.txt", 1, "1e6381fa4e17e6b400009dfcc5aa86d2f686d0682dc24f9f6cf17ce13eeac697"},
    {"wrapped.txt", 2, "4bbec67131ea5b52b27312d91f12cd92b87832da1543a02630290648e5fa23e7"},
    {"wrapped.txt", 4, "0bb5b67d40aa00b180224658094a69b62b9b8e0f4e4a7083f4a8d3fe0d758440"},
    {"wrapped.txt", 6, "acae89ef7880b5a874e883aaa4f95968ab16c157e2ecbb16b10b3773fe868339"},
    {"generated texts", 0, "16549cff4474d52fecf664fc63928751b7502687dcaae1aa3122db5544c50506"},
    {"generated texts", 1, "19e6f8bb6530b0a4cea49a606f30b05ce0e137eee96b8a6ebadb25beed9df70c"},
    {"generated texts", 4, "11444f3f6c8376cbe2432b0b207231433dcafa16f42a175a0a838dd71d46141a"},
    {"generated texts", 6, "6bb2e7af614c520ac5887d48fc716e3022d4b848a7cdc1b8df72ea71a2f331e4"},
    {"generated", 0, "a951c2311cd9f1cc04371db768849778a4a6fc30b9c2b0c744652145cab8e479"},
    {"generated", 1, "0d6213d397d43b9272fa83725e31a7a41d5035d9c7a9559fa5806f84c9340186"},
    {"generated", 2, "6169c9031c78a2f3ab31c0527fbc2e0235adc69342d32f5b74e192202d4fd487"},
    {"generated", 3, "3fbc47f110048b75b7f6dced0b2f8056b3e5b8f06f72b89fb4982dec23863b13"},
    {"generated", 4, "600abba1fe4bc267d0edd72fc95a5f6d9048a8cfc572b63d385d6cda83e5f973"},
    {"generated", 6, "26072dc40b1386ed88cce17d8982bde9dc9f561387f8b5289e9530aee4fbefe5"},
    {"prose.txt", 0, "3b62ed41620702a1205f9dc4fd69bf125c9823ace93d677df47e7a1c1b7829ea"},
    {"prose.txt", 2, "d8818dbc9b65170656c081e509844635717912e1aecac68e1de1a7f98c95e74e"},
    {"prose.txt", 4, "925a7ff33588fd951c9b27528605fe1d35156e5159419cfaf8e27f19dbaec9b4"},
    {"prose.txt", 6, "787cb37f86d99182ec6d6b6d459fc7f0d7cd70e756f7065fc8d8108b5a877511"},
    {"alice.txt", 0, "e783e317b90d668c713c606233aeea5f62656f49117e2a5dd3b0dc962727e253"},
    {"alice.txt", 2, "9d2f097af9f9750bbf2d8e98dda6237cc517ecc0f30a49d8de85ea9eba32498b"},
    {"alice.txt", 4, "a81eb5a4af25c2314a9d0fa1f378ba746b479ac9f8dc4306d23aa374194fd416"},
    {"alice.txt", 6, "19deded958c44b44b2e7bae53519ef89c83724d843dc7b3da3abde377933ef5d"},
    {"texts", 0, "2736be82476cced2cc70a6282bb1ac1b58dd949e10830974584b6ed1c3076aa4"},
    {"texts", 2, "232ad8f0e0511cd420708ef9aa63f8082f53ef643af08f9e02f0d67173c48556"},
    {"texts", 4, "4196194d80eef48ae147dd2a02af956ef2feb9e9f605854694794448e9d7330c"},
    {"texts", 6, "51a7c5b341cb49cfeaf68622ef33b8a0738450f271ef9758b709206e8736c3e4"},
}), pinName);

}  // namespace
}  // namespace korvo::cli
