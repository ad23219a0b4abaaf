// Dictionary discovery and loading: word numbering, duplicates, the codeword
// space and its capacity, charset pairs with their checks and the charset
// choice, the loader's reports, and the sample index of discovery.
#include <gtest/gtest.h>

#include "TextTestSupport.hpp"
#include "textfilter/Dictionary.hpp"
#include "textfilter/TextOptions.hpp"
#include "textfilter/WordEncoder.hpp"

namespace korvo::testing {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class DictionaryTest : public ::testing::Test {
protected:
    // Loads into `d`, with the charset pair chosen from `counts` when `choose`.
    bool load(const std::string& main, const std::string& shortName = "", bool choose = true) {
        const DictionarySource m{dir.path() + main}, s{dir.path() + shortName};
        return d.load(main.empty() ? nullptr : &m, shortName.empty() ? nullptr : &s, options, choose ? counts : nullptr,
                      report);
    }
    std::int32_t number(const std::string& word) {
        return d.wordHash.lookup(d.words, reinterpret_cast<const std::uint8_t*>(word.data()),
                                 static_cast<int>(word.size()));
    }
    ScratchDirectory dir;
    Dictionary d;
    std::int32_t options = kMode3Options;
    std::int32_t counts[256] = {};
    RecordingTextReporter report;
};

TEST_F(DictionaryTest, WordNumbering) {
    dir.write("tvx-a.dic", dictionaryFile(3, {}, {"abc", "ab", "xyz", "abc", "a", "wxyz"}));
    ASSERT_TRUE(load("tvx-a.dic"));
    EXPECT_EQ(number("abc"), 1);
    EXPECT_EQ(number("ab"), 0);
    EXPECT_EQ(number("xyz"), 2);
    EXPECT_EQ(number("wxyz"), 3);
    EXPECT_EQ(d.words.wordCount, 4);
}

// Every word of a list that finds a hash slot takes the next number, however
// long it is (the table keeps its length in one byte), so a line of more than
// 255 bytes moves the numbers, and with them the codewords, of all later words.
TEST_F(DictionaryTest, WordsLongerThan255BytesTakeANumber) {
    dir.write("tvx-long.dic", dictionaryFile(3, {}, {"abc", std::string(300, 'q'), "house"}));
    ASSERT_TRUE(load("tvx-long.dic"));
    EXPECT_EQ(number("house"), 3);
    EXPECT_EQ(d.words.wordCount, 4);
}

TEST_F(DictionaryTest, LastWordWithoutLineEndIsLost) {
    dir.write("tvx-a.dic", dictionaryFile(2, {}, {"first", "last"}, false));
    ASSERT_TRUE(load("tvx-a.dic"));
    EXPECT_EQ(number("first"), 1);
    EXPECT_EQ(number("last"), 0);
}

TEST_F(DictionaryTest, ShortDictionaryWordsComeFirst) {
    dir.write("tvx-main.dic", dictionaryFile(3, {}, {"one", "two", "three"}));
    dir.write("tvx-short-s.dic", dictionaryFile(2, {}, {"three", "four"}));
    ASSERT_TRUE(load("tvx-main.dic", "tvx-short-s.dic"));
    EXPECT_EQ(number("three"), 1);
    EXPECT_EQ(number("four"), 2);
    EXPECT_EQ(number("one"), 3);
    EXPECT_EQ(number("two"), 4);
    // A lone short dictionary is loaded in the place of the main one.
    ASSERT_TRUE(load("", "tvx-short-s.dic"));
    EXPECT_EQ(number("three"), 1);
}

TEST_F(DictionaryTest, UsualCodewordSpace) {
    ASSERT_TRUE(d.load(nullptr, nullptr, options, counts, report));
    const CodewordSpace& s = d.space;
    EXPECT_EQ((std::vector<int>{s.n1, s.n2, s.n3, s.n4}), (std::vector<int>{64, 32, 16, 16}));
    EXPECT_EQ(s.capacity, 559168);
    EXPECT_EQ(s.codesUpTo2, 2112);
    EXPECT_EQ(s.codesUpTo3, 34880);
    EXPECT_EQ(s.classStart3, 96);
    EXPECT_EQ(s.classStart4, 112);
    EXPECT_EQ(s.block2, 2048);
    EXPECT_EQ(s.block3, 32768);
}

// Lower-case letters in 224..255 empty classes 3 and 4: the equal split,
// steered by the header number N.
TEST_F(DictionaryTest, EqualSplitOfCodewordBytes) {
    std::string upper, lower;
    for (int b = 0xC0; b < 0xE0; ++b) upper.push_back(static_cast<char>(b));
    for (int b = 0xE0; b < 0x100; ++b) lower.push_back(static_cast<char>(b));
    struct Case {
        std::int64_t n;
        int t;
    } cases[] = {{0, 1}, {96, 2}, {10000, 5}, {1000000000, 24}};
    for (const Case& c : cases) {
        dir.write("tvx-l.dic", dictionaryFile(c.n, {{upper, lower}}, {"word"}));
        ASSERT_TRUE(load("tvx-l.dic"));
        const CodewordSpace& s = d.space;
        // 96 codeword bytes remain (128..223 with capital conversion on).
        EXPECT_EQ(s.n2, c.t) << c.n;
        EXPECT_EQ(s.n1, 96 - 3 * c.t) << c.n;
        EXPECT_EQ(s.n3, c.t);
        EXPECT_EQ(s.n4, c.t);
    }
}

TEST_F(DictionaryTest, CapitalConversionDecidesWhetherUpperLettersAreCodeBytes) {
    dir.write("tvx-l.dic", dictionaryFile(1, {{"\xc9", "\xe9"}}, {"word"}));
    ASSERT_TRUE(load("tvx-l.dic"));
    const ByteClasses& c = d.classes;
    EXPECT_EQ(c.codeByte[0xE9], 0);
    EXPECT_EQ(c.codeByte[0xC9], 1);
    EXPECT_EQ(c.escapeByte[0xC9], 1);
    options = kMode3Options & ~OPTION_CAPITAL_CONVERSION;
    ASSERT_TRUE(load("tvx-l.dic"));
    EXPECT_EQ(c.codeByte[0xC9], 0);
    EXPECT_EQ(c.escapeByte[0xC9], 0);
    EXPECT_EQ(c.codeByteRank[0x80], 0);
    EXPECT_EQ(c.rankCodeByte[c.codeByteRank[0xCA]], 0xCA);
}

TEST_F(DictionaryTest, MissingDictionaryIsReported) {
    EXPECT_FALSE(load("tvx-none.dic"));
    EXPECT_EQ(report.take(), "no dictionary " + dir.path() + "tvx-none.dic\n");
    dir.write("tvx-a.dic", dictionaryFile(1, {}, {"abc"}));
    EXPECT_FALSE(load("tvx-a.dic", "tvx-short-none.dic"));
    EXPECT_EQ(report.take(), "no dictionary " + dir.path() + "tvx-short-none.dic\n");
}

TEST_F(DictionaryTest, CharsetChecks) {
    const Pairs badFirst{{"\xc0\xc1", "\xe0"}};
    dir.write("tvx-b.dic", dictionaryFile(1, badFirst, {"abc"}));
    EXPECT_FALSE(load("tvx-b.dic"));
    EXPECT_EQ(report.take(), "charset pair 0 of " + dir.path() + "tvx-b.dic\n");

    // Pair 2's upper line is one byte longer than its lower line.
    const Pairs badThird{{"\xc0", "\xe0"}, {"\x80", "\x90"}, {"\xa0\xa1", "\xb0"}};
    dir.write("tvx-c.dic", dictionaryFile(1, badThird, {"abc"}));
    for (int cs : {0, 1}) {
        d.charsetIndex = cs;
        EXPECT_TRUE(load("tvx-c.dic", "", false)) << cs;
    }
    d.charsetIndex = 2;
    EXPECT_FALSE(load("tvx-c.dic", "", false));
    EXPECT_EQ(report.take(), "charset pair 2 of " + dir.path() + "tvx-c.dic\n");

    // The short dictionary's letters continue the main's lines; the combined
    // lines are checked and the short's path named.
    dir.write("tvx-m.dic", dictionaryFile(1, {{"\xc0", "\xe0"}}, {"abc"}));
    dir.write("tvx-short-x.dic", dictionaryFile(1, {{"\xc1\xc2", "\xe1"}}, {"abc"}));
    d.charsetIndex = 0;
    EXPECT_FALSE(load("tvx-m.dic", "tvx-short-x.dic", false));
    EXPECT_EQ(report.take(), "charset pair 0 of " + dir.path() + "tvx-short-x.dic\n");
    dir.write("tvx-short-y.dic", dictionaryFile(1, {{"\xc1", "\xe1"}}, {"abc"}));
    ASSERT_TRUE(load("tvx-m.dic", "tvx-short-y.dic", false));
    EXPECT_EQ(d.charsets.pair[0].lowerPos[0xE1], 2);
    EXPECT_EQ(d.charsets.pair[0].upperChar[2], 0xC1);
}

TEST_F(DictionaryTest, CharsetChoiceFromSampleCounts) {
    const Pairs pairs{{"\xc0", "\xe0"}, {"\x80", "\x90"}, {"\xa0", "\xb0"}, {}, {}, {"A", "a"}};
    dir.write("tvx-p.dic", dictionaryFile(1, pairs, {"abc"}));
    struct Case {
        int byte;
        int expected;
    } cases[] = {{'q', 5}, {0xE0, 0}, {0x90, 1}, {0xA0, 2}};
    for (const Case& c : cases) {
        for (std::int32_t& n : counts) n = 0;
        if (c.byte >= 0) counts[c.byte] = 10;
        ASSERT_TRUE(load("tvx-p.dic"));
        EXPECT_EQ(d.charsetIndex, c.expected) << c.byte;
    }
    // Without a pair 5 an all-ASCII sample keeps pair 0 (the lowest of equal scores).
    dir.write("tvx-q.dic", dictionaryFile(1, {{"\xc0", "\xe0"}, {"\x80", "\x90"}}, {"abc"}));
    for (std::int32_t& n : counts) n = 0;
    counts['q'] = 10;
    ASSERT_TRUE(load("tvx-q.dic"));
    EXPECT_EQ(d.charsetIndex, 0);
}

// A list longer than the capacity keeps capacity - 1 words, and the highest
// word numbers get four-byte codewords that decode back.
TEST_F(DictionaryTest, FullCodewordSpace) {
    std::string s = "600000\n\n\n\n\n\n\n\n\n\n\n\n\n";
    for (int i = 0; i < 600000; ++i) {
        int v = i;
        for (int k = 0; k < 5; ++k) {
            s.push_back(static_cast<char>('a' + v % 26));
            v /= 26;
        }
        s.push_back('\n');
    }
    dir.write("tvx-big.dic", bytesOf(s));
    ASSERT_TRUE(load("tvx-big.dic"));
    EXPECT_EQ(d.words.wordCount, 559168);
    struct Case {
        std::int32_t number;
        Bytes codeword;
    } cases[] = {
        {1, {0x80}},
        {64, {0xBF}},
        {65, {0xC0, 0x80}},
        {2112, {0xDF, 0xBF}},
        {2113, {0xE0, 0xC0, 0x80}},
        {34880, {0xEF, 0xDF, 0xBF}},
        {34881, {0xF0, 0xE0, 0xC0, 0x80}},
        {559167, {0xFF, 0xEF, 0xDF, 0xBE}},
    };
    std::string text;
    Bytes expectedBody;
    for (const Case& c : cases) {
        std::uint8_t bytes[4];
        const int n = codewordBytes(d, c.number, bytes);
        EXPECT_EQ(Bytes(bytes, bytes + n), c.codeword) << c.number;
        const std::string word(reinterpret_cast<const char*>(d.words.word(c.number)),
                               static_cast<std::size_t>(d.words.length(c.number)));
        text += word + " ";
        expectedBody.insert(expectedBody.end(), c.codeword.begin(), c.codeword.end());
        expectedBody.push_back(' ');
    }
    TextSession session(dir.path());
    session.run().discoverDictionaries();
    session.chooseMainDictionary(0);
    session.detection().options = OPTION_PURE_TEXT | OPTION_USE_DICTIONARY;
    const Bytes stream = session.encode(bytesOf(text));
    // Header: 6 bytes, charset index, short tag length 0, main tag "big".
    ASSERT_GT(stream.size(), 12u + 4u);
    EXPECT_EQ(Bytes(stream.begin() + 6, stream.begin() + 12), (Bytes{0, 0, 3, 'b', 'i', 'g'}));
    EXPECT_EQ(Bytes(stream.begin() + 12, stream.end() - 4), expectedBody);
    EXPECT_EQ(stringOf(session.decode(stream).bytes), text);
}

TEST_F(DictionaryTest, DiscoveryCatalogueAndSampleIndex) {
    const Pairs pairs{{"\xc4", "\xe4"}, {"\x8e", "\x84"}, {}, {"\x80", "\x8a"}};
    dir.write("tvx-A.dic", dictionaryFile(0, {}, {}));
    dir.write("tvx-b.dic", dictionaryFile(2, pairs, {"b\xe4r", "und", "h\xe4"}));
    TextRun run(dir.path());
    run.discoverDictionaries();
    const DictionaryCatalog& catalog = run.catalog();
    ASSERT_EQ(catalog.names, (std::vector<std::string>{"tvx-a.dic", "tvx-b.dic"}));
    EXPECT_TRUE(catalog.letters[0xE4]);
    EXPECT_TRUE(catalog.letters[0x84]);
    EXPECT_TRUE(catalog.letters[0x8A]);
    EXPECT_FALSE(catalog.letters[0xC4]);
    std::multimap<std::string, std::int32_t> expected{
        {"b\xe4r", 1500}, {"b\x84r", 1501}, {"b\x8ar", 1502}, {"und", 1503},
        {"h\xe4", 1504},  {"h\x84", 1505},  {"h\x8a", 1506},
    };
    EXPECT_EQ(catalog.sampleIndex, expected);
}

TEST_F(DictionaryTest, DiscoveryReadsAtMost250WordsAndNoVariantsOfThe250th) {
    std::vector<std::string> words;
    for (int i = 0; i < 300; ++i) words.push_back("w\xe4" + std::to_string(1000 + i));
    dir.write("tvx-n.dic", dictionaryFile(300, {{"\xc4", "\xe4"}, {"\x8e", "\x84"}}, words));
    TextRun run(dir.path());
    run.discoverDictionaries();
    const SampleIndex& index = run.catalog().sampleIndex;
    EXPECT_EQ(index.size(), 250u + 249u);
    EXPECT_EQ(index.count(words[249]), 1u);
    EXPECT_EQ(index.count(words[250]), 0u);
}

}  // namespace
}  // namespace korvo::testing
