// The dictionaries of a run: those built into the program and the files of
// the dictionary directory. The catalogue lists their union by name, a file
// under a built-in name is never read, and the built-in dictionaries code
// text exactly as the shipped files do.
#include <gtest/gtest.h>

#include <filesystem>

#include "DictionaryText.hpp"
#include "TextTestSupport.hpp"
#include "textfilter/DictionaryCache.hpp"
#include "textfilter/TextDecoder.hpp"
#include "textfilter/TextDetection.hpp"
#include "textfilter/TextEncoder.hpp"
#include "textfilter/TextOptions.hpp"

namespace korvo::testing {
namespace {

std::span<const unsigned char> spanOf(const Bytes& bytes) { return {bytes.data(), bytes.size()}; }

TEST(DictionarySet, CatalogueListsTheUnionAndSkipsFilesUnderBuiltInNames) {
    const Bytes b = dictionaryFile(1, {}, {"bee", "bees"});
    const Bytes d = dictionaryFile(1, {}, {"dee", "dees"});
    const Bytes e = dictionaryFile(1, {}, {"eel", "eels"});
    const BuiltInDictionary builtIn[] = {{"tvx-b.dic", spanOf(b)}, {"tvx-d.dic", spanOf(d)}, {"tvx-e.dic", spanOf(e)}};
    ScratchDirectory dir;
    dir.write("tvx-a.dic", dictionaryFile(1, {}, {"ant", "ants"}));
    dir.write("tvx-c.dic", dictionaryFile(1, {}, {"cat", "cats"}));
    // Under built-in names (one in capitals): never read, whatever they hold.
    dir.write("tvx-B.dic", dictionaryFile(1, {}, {"wrong"}));
    dir.write("tvx-d.dic", dictionaryFile(1, {}, {"wrong"}));
    // A copy of a built-in one (as an earlier installation left it): not
    // read either, and nothing to tell.
    dir.write("tvx-e.dic", e);
    const DictionarySet set{builtIn, dir.path()};

    EXPECT_EQ(set.directoryFiles(), (std::vector<std::string>{"tvx-a.dic", "tvx-c.dic"}));
    EXPECT_EQ(set.shadowedFiles(), (std::vector<std::string>{dir.path() + "tvx-B.dic", dir.path() + "tvx-d.dic"}));
    EXPECT_EQ(set.source("tvx-d.dic").builtIn, &builtIn[1]);
    EXPECT_EQ(set.source("tvx-c.dic"), (DictionarySource{dir.path() + "tvx-c.dic", nullptr}));

    CharsetTables charsets;
    charsets.clear();
    DictionaryCatalog catalog;
    catalog.discover(set, charsets);
    EXPECT_EQ(catalog.names,
              (std::vector<std::string>{"tvx-a.dic", "tvx-b.dic", "tvx-c.dic", "tvx-d.dic", "tvx-e.dic"}));
    // Entry k owns the sample ids from 1500 k: "dee" is the built-in d's.
    const auto dee = catalog.sampleIndex.find("dee");
    ASSERT_NE(dee, catalog.sampleIndex.end());
    EXPECT_EQ(dee->second, 3 * kSampleIdsPerEntry);
    EXPECT_EQ(catalog.sampleIndex.count("wrong"), 0u);
}

// A set without a directory (the library's default) is the built-in
// dictionaries alone: files in the working directory are neither listed nor
// opened under a name no built-in one has.
TEST(DictionarySet, WithoutADirectoryReadsNoFile) {
    const Bytes b = dictionaryFile(1, {}, {"bee", "bees"});
    const BuiltInDictionary builtIn[] = {{"tvx-b.dic", spanOf(b)}};
    ScratchDirectory dir;
    dir.write("tvx-a.dic", dictionaryFile(1, {}, {"ant", "ants"}));
    dir.write("tvx-b.dic", dictionaryFile(1, {}, {"wrong"}));
    // Run from inside that directory, back where it was afterwards.
    struct Inside {
        std::string before = std::filesystem::current_path();
        explicit Inside(const std::string& path) { std::filesystem::current_path(path); }
        ~Inside() { std::filesystem::current_path(before); }
    } inside(dir.path());
    const DictionarySet set{builtIn, ""};
    EXPECT_TRUE(set.directoryFiles().empty());
    EXPECT_TRUE(set.shadowedFiles().empty());
    EXPECT_EQ(set.source("tvx-b.dic").builtIn, &builtIn[0]);
    EXPECT_FALSE(set.source("tvx-a.dic").open());
    CharsetTables charsets;
    charsets.clear();
    DictionaryCatalog catalog;
    catalog.discover(set, charsets);
    EXPECT_EQ(catalog.names, (std::vector<std::string>{"tvx-b.dic"}));
}

// Two built-in dictionaries of one name (the tables of two programs) are not
// the same load, nor the same catalogue, though no file tells them apart.
TEST(DictionarySet, CacheTellsBuiltInDictionariesApart) {
    const Bytes first = dictionaryFile(1, {}, {"one", "two", "three"});
    const Bytes second = dictionaryFile(1, {}, {"three", "two", "one"});
    const BuiltInDictionary a[] = {{"tvx-x.dic", spanOf(first)}};
    const BuiltInDictionary b[] = {{"tvx-x.dic", spanOf(second)}};
    const DictionarySet setA{a, kNoDictionaries}, setB{b, kNoDictionaries};
    DictionaryCache cache;
    RecordingTextReporter report;
    std::int32_t counts[256] = {};
    const DictionarySource sourceA = setA.source("tvx-x.dic"), sourceB = setB.source("tvx-x.dic");
    const DictionaryLoad loadA = cache.load(&sourceA, nullptr, kMode3Options, counts, 0, report);
    const DictionaryLoad loadB = cache.load(&sourceB, nullptr, kMode3Options, counts, 0, report);
    ASSERT_TRUE(loadA.loaded && loadB.loaded);
    EXPECT_NE(loadA.dictionary.get(), loadB.dictionary.get());
    const std::uint8_t three[] = {'t', 'h', 'r', 'e', 'e'};
    EXPECT_NE(loadA.dictionary->wordHash.lookup(loadA.dictionary->words, three, 5),
              loadB.dictionary->wordHash.lookup(loadB.dictionary->words, three, 5));

    CharsetTables charsets;
    charsets.clear();
    const auto catalogA = cache.discover(setA, charsets);
    EXPECT_EQ(cache.discover(setA, charsets).get(), catalogA.get());
    EXPECT_NE(cache.discover(setB, charsets).get(), catalogA.get());
}

// Text in three languages and encodings becomes the same stream with the
// built-in dictionaries as with the shipped files read from the directory,
// and each run decodes the other's.
TEST(DictionarySet, BuiltInDictionariesCodeAsTheShippedFiles) {
    const std::string shipped = std::string(KORVO_SOURCE_DIR) + "/TextFilter/";
    for (const char* language : {"tvx-en.dic", "tvx-de.dic", "tvx-ru.dic"}) {
        SCOPED_TRACE(language);
        const Bytes text = bytesOf(dictionaryWordsText(shipped + language, 12000));
        ASSERT_FALSE(text.empty());
        TextRun fromFiles(shipped);
        TextRun builtIn(kNoDictionaries, nullptr, builtInDictionaries());
        RecordingTextReporter report;
        Bytes streams[2];
        TextRun* runs[2] = {&fromFiles, &builtIn};
        for (int k = 0; k < 2; ++k) {
            File in = fileWith(text);
            ASSERT_GT(detectText(in, 10240, 5, *runs[k]), 0);
            ASSERT_GE(runs[k]->detection.mainDictIndex, 0);
            EXPECT_EQ(runs[k]->catalog().names[static_cast<std::size_t>(runs[k]->detection.mainDictIndex)], language);
            File out = File::temporary();
            TextEncoder(*runs[k], report).encode(in, out, static_cast<std::int32_t>(text.size()));
            streams[k] = contentsOf(out);
        }
        EXPECT_EQ(streams[0], streams[1]);
        EXPECT_EQ(fromFiles.catalog().names, builtIn.catalog().names);
        for (int k = 0; k < 2; ++k) {
            File source = fileWith(streams[k]);
            TextDecoder decoder(*runs[1 - k], report);
            Bytes decoded;
            std::int64_t read = 0;
            for (int c; (c = decoder.next(source, read)) >= 0;) decoded.push_back(static_cast<std::uint8_t>(c));
            EXPECT_EQ(decoder.status(), DecodeStatus::Ok);
            EXPECT_EQ(decoded, text);
        }
        EXPECT_EQ(report.take(), "");
    }
}

}  // namespace
}  // namespace korvo::testing
