// Text detection: the sampling plan, the UTF-8 and markup statistics, the
// dictionary choice (with the bias toward the previous short dictionary) and
// the decisions that make a file text, binary+text or neither.
#include <gtest/gtest.h>

#include <random>

#include "TextTestSupport.hpp"
#include "textfilter/TextDetection.hpp"
#include "textfilter/TextOptions.hpp"

namespace korvo::testing {
namespace {

TEST(SamplingPlanTest, Blocks) {
    struct Case {
        std::int64_t size;
        std::vector<SampleBlock> blocks;
        std::int64_t nominal;
    } cases[] = {
        {0, {}, 0},
        {2000, {}, 0},
        {2001, {{2000, 1}}, 1},
        {30000, {{2000, 28000}}, 28000},
        {53199, {{2000, 51199}}, 51199},
        {53200, {{2000, 10240}, {12240, 10240}, {22480, 10240}, {32720, 10240}, {42960, 10240}}, 51200},
        {1000000,
         {{2000, 10240}, {201600, 10240}, {401200, 10240}, {600800, 10240}, {800400, 10240}},
         51200},
    };
    for (const Case& c : cases) {
        SampleBlock blocks[5];
        std::int64_t nominal = -1;
        const int n = samplingPlan(c.size, 10240, 5, blocks, nominal);
        ASSERT_EQ(n, static_cast<int>(c.blocks.size())) << c.size;
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(blocks[k].start, c.blocks[static_cast<std::size_t>(k)].start) << c.size << " block " << k;
            EXPECT_EQ(blocks[k].length, c.blocks[static_cast<std::size_t>(k)].length) << c.size << " block " << k;
        }
        EXPECT_EQ(nominal, c.nominal) << c.size;
    }
}

// Random prose from a word list: lower-case words, some commas and full
// stops, lines of about 70 characters.
std::string prose(const std::vector<std::string>& words, std::size_t size, unsigned seed,
                  const std::string& lineEnd = "\n") {
    std::mt19937 random(seed);
    std::string text;
    std::size_t column = 0;
    while (text.size() < size) {
        const std::string& w = words[random() % words.size()];
        text += w;
        column += w.size();
        const unsigned r = random() % 16;
        if (r == 0) text += ",", ++column;
        if (r == 1) text += ".", ++column;
        if (column > 70) {
            text += lineEnd;
            column = 0;
        } else {
            text += " ";
            ++column;
        }
    }
    return text.substr(0, size);
}

std::vector<std::string> syntheticWords(int count, const std::string& prefix) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        std::string w = prefix;
        for (int v = i, k = 0; k < 3; ++k, v /= 26) w.push_back(static_cast<char>('a' + v % 26));
        // Lengths vary, so that the sample shows no period.
        words.push_back(w + std::string(static_cast<std::size_t>(i % 7), 'r'));
    }
    return words;
}

class DetectionTest : public ::testing::Test {
protected:
    void SetUp() override { text.restart(dir.path()); }
    std::int32_t detect(const std::string& input) {
        File f = fileWith(bytesOf(input));
        const std::int32_t options = detectText(f, 10240, 5, text.run());
        EXPECT_EQ(f.tell(), 0);
        EXPECT_EQ(options, text.detection().options);
        return options;
    }
    void useDictionaries() {
        text.run().discoverDictionaries();
        ASSERT_FALSE(text.run().catalog().sampleIndex.empty());
    }
    const TextDetection& detection() { return text.detection(); }
    ScratchDirectory dir;
    TextSession text;
    const std::vector<std::string> words = syntheticWords(300, "ko");
};

TEST_F(DetectionTest, SmallFilesAreNotText) {
    const std::string text = prose(words, 5000, 1);
    EXPECT_EQ(detect(text.substr(0, 2000)), 0);
    EXPECT_EQ(detect(text.substr(0, 2001)), 0);
}

TEST_F(DetectionTest, TextWithoutDictionaryKeepsEndOfLineCoding) {
    const std::string input = prose(words, 30000, 2);
    EXPECT_EQ(detect(input), OPTION_EOL_CODING | OPTION_PURE_TEXT | OPTION_TRY_SHORTER_WORD);
    EXPECT_EQ(detection().mainDictIndex, -1);
    EXPECT_EQ(detection().shortDictIndex, -1);
    // Without line structure nothing is left.
    std::string oneLine = input;
    for (char& c : oneLine)
        if (c == '\n') c = ' ';
    EXPECT_EQ(detect(oneLine), 0);
}

TEST_F(DetectionTest, Utf8Statistics) {
    // A byte right after a line feed is read without UTF-8 folding, so no
    // pair starts a line here.
    std::string latin = prose(words, 30000, 3);
    for (std::size_t i = 1; i + 5 < latin.size(); i += 50)
        if (latin[i] == 'k' && latin[i - 1] != '\n') latin.replace(i, 2, "\xc3\xa9");
    EXPECT_TRUE(detect(latin) & OPTION_UTF8);
    EXPECT_GT(detection().sampleByteCounts[0xE9], 0);
    EXPECT_EQ(detection().sampleByteCounts[0xC3], 0);
    std::string other = latin;
    other[other.size() / 2] = '\xe2';
    EXPECT_FALSE(detect(other) & OPTION_UTF8);
    EXPECT_FALSE(detect(prose(words, 30000, 3)) & OPTION_UTF8);
}

TEST_F(DetectionTest, DictionaryChoiceAndTagLengths) {
    dir.write("tvx-ko.dic", dictionaryFile(300, {}, words));
    dir.write("tvx-other.dic", dictionaryFile(300, {}, syntheticWords(300, "zu")));
    useDictionaries();
    const std::int32_t options = detect(prose(words, 30000, 4));
    EXPECT_TRUE(options & OPTION_USE_DICTIONARY);
    EXPECT_EQ(detection().mainDictIndex, 0);
    EXPECT_EQ(detection().mainTagLength, 2);
    EXPECT_EQ(detection().shortTagLength, 0);
    detect(prose(syntheticWords(300, "zu"), 30000, 4));
    EXPECT_EQ(detection().mainDictIndex, 1);
    EXPECT_EQ(detection().mainTagLength, 5);
}

// Detection folds letters to lower case with the charset tables of the most
// recent dictionary load in the run, the decoder's included: 0xC9 is a
// letter of the catalogue (lower case in tvx-ko.dic), and upper case in
// tvx-up.dic, whose load then folds it to 0xE9, so the same words stop
// matching tvx-ko.dic's.
TEST_F(DetectionTest, FoldsLettersWithTheMostRecentLoad) {
    std::vector<std::string> marked;
    for (const std::string& w : words) marked.push_back("\xc9" + w);
    dir.write("tvx-ko.dic", dictionaryFile(300, {{"\xd9", "\xc9"}}, marked));
    dir.write("tvx-up.dic", dictionaryFile(300, {{"\xc9", "\xe9"}}, {"zzz"}));
    useDictionaries();
    const std::string input = prose(marked, 30000, 9);
    EXPECT_TRUE(detect(input) & OPTION_USE_DICTIONARY);
    EXPECT_EQ(detection().mainDictIndex, 0);

    // A stream that names tvx-up.dic, decoded as verification would.
    const Bytes stream{0, 0, 0, 16, 0x4B, 0, 0, 0, 2, 'u', 'p', 'z', 0, 0, 0, 0};
    EXPECT_EQ(text.decode(stream).status, DecodeStatus::Ok);
    EXPECT_FALSE(detect(input) & OPTION_USE_DICTIONARY);
    EXPECT_EQ(detection().mainDictIndex, -1);
}

// Markup lowers the hit thresholds: the same hits keep the dictionary with
// many '<' and '>' and lose it without them.
TEST_F(DetectionTest, MarkupFactor) {
    dir.write("tvx-ko.dic", dictionaryFile(300, {}, words));
    useDictionaries();
    std::string marked, plain;
    const std::string filler(149, 'q');
    for (int i = 0; marked.size() < 30000; ++i) {
        std::string tags;
        for (int k = 0; k < 12; ++k) tags += "<>";
        marked += tags + " " + words[static_cast<std::size_t>(i % 250)] + " " + filler + "\n";
        plain += std::string(24, '=') + " " + words[static_cast<std::size_t>(i % 250)] + " " + filler + "\n";
    }
    EXPECT_TRUE(detect(marked) & OPTION_USE_DICTIONARY);
    EXPECT_FALSE(detect(plain) & OPTION_USE_DICTIONARY);
}

TEST_F(DetectionTest, PreviousShortDictionaryWinsTies) {
    dir.write("tvx-short-aa.dic", dictionaryFile(300, {}, words));
    dir.write("tvx-short-bb.dic", dictionaryFile(300, {}, words));
    useDictionaries();
    const std::string input = prose(words, 30000, 5);
    detect(input);
    EXPECT_EQ(detection().shortDictIndex, 0);
    EXPECT_EQ(detection().shortTagLength, 2);
    EXPECT_EQ(detection().mainDictIndex, -1);
    EXPECT_EQ(text.run().previousShortDictIndex, 0);
    text.run().previousShortDictIndex = 1;
    EXPECT_TRUE(detect(input) & OPTION_USE_DICTIONARY);
    EXPECT_EQ(detection().shortDictIndex, 1);
    EXPECT_EQ(text.run().previousShortDictIndex, 1);
}

TEST_F(DetectionTest, ShortDictionaryDroppedWhenMainHasAsManyHits) {
    dir.write("tvx-main.dic", dictionaryFile(300, {}, words));
    dir.write("tvx-short-s.dic", dictionaryFile(300, {}, words));
    useDictionaries();
    detect(prose(words, 30000, 6));
    EXPECT_EQ(detection().mainDictIndex, 0);
    EXPECT_EQ(detection().shortDictIndex, -1);
    EXPECT_EQ(detection().shortTagLength, 0);
}

// More control bytes than S / 25 make the file binary+text.
TEST_F(DetectionTest, ControlBytesClearPureText) {
    dir.write("tvx-ko.dic", dictionaryFile(300, {}, words));
    useDictionaries();
    std::string input = prose(words, 30000, 7);
    std::mt19937 random(8);
    for (std::size_t i = 0; i < input.size(); ++i)
        if (input[i] == ' ' && random() % 2 == 0) input[i] = '\x01';
    const std::int32_t options = detect(input);
    EXPECT_NE(options, 0);
    EXPECT_FALSE(options & OPTION_PURE_TEXT);
    EXPECT_FALSE(options & OPTION_EOL_CODING);
    EXPECT_TRUE(options & OPTION_USE_DICTIONARY);
}

// Binary records of a fixed length lose the dictionary and are not text.
TEST_F(DetectionTest, StrongPeriodIsNotText) {
    dir.write("tvx-ko.dic", dictionaryFile(300, {}, words));
    useDictionaries();
    std::string records;
    while (records.size() < 30000) records += words[0] + "\x01";
    EXPECT_EQ(detect(records), 0);
}

}  // namespace
}  // namespace korvo::testing
