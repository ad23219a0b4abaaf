// Text detection: the sampling plan, the UTF-8 and markup statistics, the
// dictionary choice (with the bias toward the previous short dictionary) and
// the decisions that make a file text, binary+text or neither.
#include <gtest/gtest.h>

#include <random>

#include "TextTestSupport.hpp"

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
    void SetUp() override { resetTransform(dir.path()); }
    std::int32_t detect(const std::string& text) {
        File f = fileWith(bytesOf(text));
        applyModePreset();
        const std::int32_t options = detectText(f, 10240, 5);
        EXPECT_EQ(f.tell(), 0);
        EXPECT_EQ(options, textTransform().textOptions);
        return options;
    }
    void useDictionaries() {
        discoverDictionaries();
        ASSERT_FALSE(sampleIndexEmpty());
    }
    ScratchDirectory dir;
    const std::vector<std::string> words = syntheticWords(300, "ko");
};

TEST_F(DetectionTest, SmallFilesAreNotText) {
    const std::string text = prose(words, 5000, 1);
    EXPECT_EQ(detect(text.substr(0, 2000)), 0);
    EXPECT_EQ(detect(text.substr(0, 2001)), 0);
}

TEST_F(DetectionTest, TextWithoutDictionaryKeepsEndOfLineCoding) {
    const std::string text = prose(words, 30000, 2);
    EXPECT_EQ(detect(text), OPTION_EOL_CODING | OPTION_PURE_TEXT | OPTION_TRY_SHORTER_WORD);
    EXPECT_EQ(textTransform().mainDictIndex, -1);
    EXPECT_EQ(textTransform().shortDictIndex, -1);
    // Without line structure nothing is left.
    std::string oneLine = text;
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
    EXPECT_GT(textTransform().sampleByteCounts[0xE9], 0);
    EXPECT_EQ(textTransform().sampleByteCounts[0xC3], 0);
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
    EXPECT_EQ(textTransform().mainDictIndex, 0);
    EXPECT_EQ(textTransform().mainTagLength, 2);
    EXPECT_EQ(textTransform().shortTagLength, 0);
    detect(prose(syntheticWords(300, "zu"), 30000, 4));
    EXPECT_EQ(textTransform().mainDictIndex, 1);
    EXPECT_EQ(textTransform().mainTagLength, 5);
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
    const std::string text = prose(words, 30000, 5);
    textTransform().previousShortDictIndex = -1;
    detect(text);
    EXPECT_EQ(textTransform().shortDictIndex, 0);
    EXPECT_EQ(textTransform().shortTagLength, 2);
    EXPECT_EQ(textTransform().mainDictIndex, -1);
    textTransform().previousShortDictIndex = 1;
    EXPECT_TRUE(detect(text) & OPTION_USE_DICTIONARY);
    EXPECT_EQ(textTransform().shortDictIndex, 1);
    EXPECT_EQ(textTransform().previousShortDictIndex, 1);
}

TEST_F(DetectionTest, ShortDictionaryDroppedWhenMainHasAsManyHits) {
    dir.write("tvx-main.dic", dictionaryFile(300, {}, words));
    dir.write("tvx-short-s.dic", dictionaryFile(300, {}, words));
    useDictionaries();
    detect(prose(words, 30000, 6));
    EXPECT_EQ(textTransform().mainDictIndex, 0);
    EXPECT_EQ(textTransform().shortDictIndex, -1);
    EXPECT_EQ(textTransform().shortTagLength, 0);
}

// More control bytes than S / 25 make the file binary+text.
TEST_F(DetectionTest, ControlBytesClearPureText) {
    dir.write("tvx-ko.dic", dictionaryFile(300, {}, words));
    useDictionaries();
    std::string text = prose(words, 30000, 7);
    std::mt19937 random(8);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ' && random() % 2 == 0) text[i] = '\x01';
    const std::int32_t options = detect(text);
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
