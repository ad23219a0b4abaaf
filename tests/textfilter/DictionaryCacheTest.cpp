// The run's dictionary cache: a load that repeats an earlier one shares its
// tables, which equal a fresh load's; any difference in what a load reads or
// chooses (files, their contents, options, charset pair) loads afresh; a
// failed load is never kept, so it is reported every time. The catalogue is
// shared while the directory holds the same dictionary files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "TextTestSupport.hpp"
#include "textfilter/DictionaryCache.hpp"
#include "textfilter/TextOptions.hpp"

namespace korvo::testing {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const Pairs kPairs{{"\xc0", "\xe0"}, {"\x80", "\x90"}, {"\xa0", "\xb0"}, {}, {}, {"A", "a"}};

std::int32_t number(const Dictionary& d, const std::string& word) {
    return d.wordHash.lookup(d.words, reinterpret_cast<const std::uint8_t*>(word.data()), static_cast<int>(word.size()));
}

class DictionaryCacheTest : public ::testing::Test {
protected:
    DictionaryCacheTest() {
        dir.write("tvx-a.dic", dictionaryFile(1, kPairs, {"one", "two", "three"}));
        dir.write("tvx-short-s.dic", dictionaryFile(1, {}, {"four"}));
        counts[0xE0] = 10;  // chooses pair 0
    }
    // An encoder's load (pair chosen from the counts) or, with `pair` >= 0,
    // a decoder's (the pair its stream names).
    DictionaryLoad load(const std::string& main, const std::string& shortName = "", std::int32_t options = kMode3Options,
                        int pair = -1) {
        const DictionarySource m{dir.path() + main}, s{dir.path() + shortName};
        return cache.load(main.empty() ? nullptr : &m, shortName.empty() ? nullptr : &s, options,
                          pair < 0 ? counts : nullptr, pair < 0 ? 0 : pair, report);
    }
    ScratchDirectory dir;
    DictionaryCache cache;
    std::int32_t counts[256] = {};
    RecordingTextReporter report;
};

TEST_F(DictionaryCacheTest, RepeatedLoadSharesTablesEqualToAFreshLoad) {
    const DictionaryLoad encoder = load("tvx-a.dic", "tvx-short-s.dic");
    ASSERT_TRUE(encoder.loaded);
    // The verifying decoder asks for the pair the encoder chose.
    const DictionaryLoad decoder = load("tvx-a.dic", "tvx-short-s.dic", kMode3Options, encoder.dictionary->charsetIndex);
    ASSERT_TRUE(decoder.loaded);
    EXPECT_EQ(decoder.dictionary.get(), encoder.dictionary.get());

    Dictionary fresh;
    const DictionarySource m{dir.path() + "tvx-a.dic"}, s{dir.path() + "tvx-short-s.dic"};
    ASSERT_TRUE(fresh.load(&m, &s, kMode3Options, counts, report));
    const Dictionary& shared = *decoder.dictionary;
    EXPECT_EQ(shared.charsetIndex, fresh.charsetIndex);
    EXPECT_EQ(shared.words.wordCount, fresh.words.wordCount);
    for (const std::string word : {"four", "one", "two", "three"}) EXPECT_EQ(number(shared, word), number(fresh, word)) << word;
    EXPECT_EQ(shared.space.capacity, fresh.space.capacity);
    EXPECT_EQ(report.take(), "");
}

TEST_F(DictionaryCacheTest, AnyDifferenceLoadsAfresh) {
    struct Case {
        const char* what;
        std::string main, shortName;
        std::int32_t options;
        int pair;
        bool rewrite;  // the main file rewritten with other words first
        std::int32_t numberOfThree;  // in the new load
    } cases[] = {
        {"no short dictionary", "tvx-a.dic", "", kMode3Options, -1, false, 3},
        {"other options", "tvx-a.dic", "tvx-short-s.dic", kMode3Options & ~OPTION_CAPITAL_CONVERSION, -1, false, 4},
        {"other charset pair", "tvx-a.dic", "tvx-short-s.dic", kMode3Options, 5, false, 4},
        {"main file rewritten", "tvx-a.dic", "tvx-short-s.dic", kMode3Options, -1, true, 3},
    };
    for (const Case& c : cases) {
        dir.write("tvx-a.dic", dictionaryFile(1, kPairs, {"one", "two", "three"}));
        cache = DictionaryCache{};
        const DictionaryLoad first = load("tvx-a.dic", "tvx-short-s.dic");
        ASSERT_TRUE(first.loaded) << c.what;
        if (c.rewrite) dir.write("tvx-a.dic", dictionaryFile(1, kPairs, {"two", "three", "five"}));
        const DictionaryLoad other = load(c.main, c.shortName, c.options, c.pair);
        ASSERT_TRUE(other.loaded) << c.what;
        EXPECT_NE(other.dictionary.get(), first.dictionary.get()) << c.what;
        EXPECT_EQ(number(*other.dictionary, "three"), c.numberOfThree) << c.what;
    }
}

TEST_F(DictionaryCacheTest, FailedLoadIsReportedEveryTime) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DictionaryLoad missing = load("tvx-none.dic");
        EXPECT_FALSE(missing.loaded);
        ASSERT_NE(missing.dictionary, nullptr);
        EXPECT_EQ(report.take(), "no dictionary " + dir.path() + "tvx-none.dic\n") << attempt;
    }
    // A short dictionary whose charset lines do not match fails after the
    // main one's were read; it is not kept either.
    dir.write("tvx-short-x.dic", dictionaryFile(1, {{"\xc0\xc1", "\xe0"}}, {"four"}));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(load("tvx-a.dic", "tvx-short-x.dic").loaded);
        EXPECT_EQ(report.take(), "charset pair 0 of " + dir.path() + "tvx-short-x.dic\n") << attempt;
    }
}

bool sameLowerLines(const CharsetTables& a, const CharsetTables& b) {
    for (int k = 0; k < kCharsetPairs; ++k) {
        const CharsetPair &x = a.pair[k], &y = b.pair[k];
        if (x.lowerLength != y.lowerLength || std::memcmp(x.lowerPos, y.lowerPos, sizeof x.lowerPos) != 0 ||
            std::memcmp(x.lowerChar, y.lowerChar, sizeof x.lowerChar) != 0)
            return false;
    }
    return true;
}

TEST_F(DictionaryCacheTest, CatalogueSharedWhileTheDirectoryHoldsTheSameFiles) {
    dir.write("tvx-b.dic", dictionaryFile(1, {{"\xc4", "\xe4"}, {"\x8e", "\x84"}}, {"und", "b\xe4r"}));
    CharsetTables first, fresh, again;
    first.clear();
    fresh.clear();
    again.clear();
    again.pair[1].lowerLength = 7;   // left by some earlier load: rewritten
    again.pair[1].upperLength = 3;   // not touched by discovery
    const std::shared_ptr<const DictionaryCatalog> built = cache.discover(DictionarySet{{}, dir.path()}, first);
    const std::shared_ptr<const DictionaryCatalog> shared = cache.discover(DictionarySet{{}, dir.path()}, again);
    EXPECT_EQ(shared.get(), built.get());
    DictionaryCatalog reference;
    reference.discover(DictionarySet{{}, dir.path()}, fresh);
    EXPECT_EQ(shared->names, reference.names);
    EXPECT_EQ(shared->sampleIndex, reference.sampleIndex);
    EXPECT_TRUE(sameLowerLines(again, fresh));
    EXPECT_EQ(again.pair[1].upperLength, 3);

    dir.write("tvx-c.dic", dictionaryFile(1, {}, {"new"}));
    const std::shared_ptr<const DictionaryCatalog> rebuilt = cache.discover(DictionarySet{{}, dir.path()}, again);
    EXPECT_NE(rebuilt.get(), built.get());
    EXPECT_EQ(rebuilt->names, (std::vector<std::string>{"tvx-a.dic", "tvx-b.dic", "tvx-c.dic", "tvx-short-s.dic"}));
}

}  // namespace
}  // namespace korvo::testing
