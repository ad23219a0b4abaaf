// The shipped dictionaries on text in their languages: detection chooses the
// language's dictionary and, at load, the charset pair of the text's
// encoding; every encoding of every language, and UTF-8 for the Latin-1
// languages, codes and decodes back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "TextTestSupport.hpp"
#include "textfilter/TextDetection.hpp"
#include "textfilter/TextOptions.hpp"

namespace korvo::testing {
namespace {

struct ShippedDictionary {
    std::vector<std::pair<std::string, std::string>> pairs;  // upper, lower
    std::vector<std::string> words;
};

ShippedDictionary readShipped(const std::string& path) {
    const std::string s = stringOf(readWholeFile(path));
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n') {
            lines.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    ShippedDictionary d;
    for (int k = 0; k < 6 && lines.size() > 13; ++k)
        d.pairs.emplace_back(lines[static_cast<std::size_t>(2 * k + 1)], lines[static_cast<std::size_t>(2 * k + 2)]);
    for (std::size_t i = 13; i < lines.size(); ++i) d.words.push_back(lines[i]);
    return d;
}

// Sentences of the dictionary's frequent words in pair 0's encoding, with
// capitalised sentence starts and some words in upper case. With
// asciiLineStarts no line begins with a non-ASCII letter: detection reads the
// byte after a line feed without UTF-8 folding, so such a line start in UTF-8
// text makes it drop the UTF-8 option.
std::string sentences(const ShippedDictionary& d, std::size_t size, unsigned seed, bool asciiLineStarts = false) {
    std::mt19937 random(seed);
    const auto& upper = d.pairs[0].first;
    const auto& lower = d.pairs[0].second;
    auto capital = [&](char c) {
        if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
        const std::size_t p = lower.find(c);
        return p == std::string::npos ? c : upper[p];
    };
    std::string text;
    bool sentenceStart = true;
    std::size_t column = 0;
    while (text.size() < size) {
        // Zipf-like: frequent words are used most.
        const std::size_t n = std::min<std::size_t>(d.words.size(), 3000);
        const std::size_t rank = static_cast<std::size_t>(std::pow(static_cast<double>(random() % 1000000) / 1e6, 3.0) * static_cast<double>(n));
        std::string w = d.words[std::min(rank, n - 1)];
        if (asciiLineStarts && column == 0 && static_cast<unsigned char>(w[0]) >= 0x80) continue;
        if (sentenceStart) w[0] = capital(w[0]);
        if (random() % 40 == 0)
            for (char& c : w) c = capital(c);
        text += w;
        column += w.size();
        sentenceStart = false;
        const unsigned r = random() % 12;
        if (r == 0) text += ",";
        if (r == 1) text += ".", sentenceStart = true;
        if (column > 68) {
            text += "\n";
            column = 0;
        } else {
            text += " ";
            ++column;
        }
    }
    return text;
}

// The same text with every letter of pair 0 replaced by its byte in pair k.
std::string inPair(const ShippedDictionary& d, const std::string& text, int k) {
    std::string out = text;
    const auto& from = d.pairs[0];
    const auto& to = d.pairs[static_cast<std::size_t>(k)];
    for (char& c : out) {
        std::size_t p = from.second.find(c);
        if (p != std::string::npos) {
            c = to.second[p];
            continue;
        }
        p = from.first.find(c);
        if (p != std::string::npos) c = to.first[p];
    }
    return out;
}

std::string latin1ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Detection sees a lone continuation byte (and drops the UTF-8 option) when
// a sample block starts inside a UTF-8 pair; moves every pair off the block
// starts by inserting spaces.
std::string offBlockStarts(std::string text) {
    for (bool moved = true; moved;) {
        moved = false;
        SampleBlock blocks[5];
        std::int64_t nominal = 0;
        const int n = samplingPlan(static_cast<std::int64_t>(text.size()), 10240, 5, blocks, nominal);
        for (int k = 0; k < n; ++k) {
            const std::size_t p = static_cast<std::size_t>(blocks[k].start);
            if (p > 0 && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) {
                text.insert(p - 1, " ");
                moved = true;
                break;
            }
        }
    }
    return text;
}

const char* const kLanguages[] = {"en", "de", "fr", "es", "it", "pt", "pl", "cs", "ru", "nl",
                                   "sv", "da", "no", "fi", "hu", "sk", "ro", "bg"};

class LanguageTest : public ::testing::Test {
protected:
    // Detects, codes and decodes; returns the stream.
    Bytes check(const std::string& input, const std::string& expectedName, int expectedCharset,
                const std::string& what) {
        const Bytes bytes = bytesOf(input);
        const std::int32_t options = text.detect(bytes);
        const TextDetection& detection = text.detection();
        EXPECT_TRUE(options & OPTION_USE_DICTIONARY) << what;
        EXPECT_TRUE(options & OPTION_PURE_TEXT) << what;
        if (detection.mainDictIndex >= 0) {
            EXPECT_EQ(text.run().catalog().names[static_cast<std::size_t>(detection.mainDictIndex)], expectedName) << what;
        } else {
            ADD_FAILURE() << what << ": no main dictionary";
        }
        const Bytes stream = text.encode(bytes);
        // The charset pair the encoder chose is stored after the option bytes.
        EXPECT_GT(stream.size(), 6u) << what;
        if (stream.size() > 6) {
            EXPECT_EQ(stream[6], expectedCharset) << what;
        }
        EXPECT_LT(stream.size(), bytes.size()) << what;
        const Decoded d = text.decode(stream, bytes.size() + 16);
        EXPECT_TRUE(d.bytes == bytes) << what;
        EXPECT_EQ(d.bytesRead, static_cast<std::int64_t>(stream.size())) << what;
        EXPECT_EQ(d.status, DecodeStatus::Ok) << what;
        return stream;
    }
    TextSession text{std::string(KORVO_SOURCE_DIR) + "/TextFilter/"};
};

TEST_F(LanguageTest, EveryLanguageInEveryEncoding) {
    for (const char* tag : kLanguages) {
        const std::string name = std::string("tvx-") + tag + ".dic";
        const ShippedDictionary d = readShipped(std::string(KORVO_SOURCE_DIR) + "/TextFilter/" + name);
        ASSERT_GE(d.words.size(), 5000u) << name;
        ASSERT_EQ(d.pairs.size(), 6u) << name;
        const std::string prose = sentences(d, 60000, 11);
        check(prose, name, 0, name);
        for (int k = 1; k <= 4; ++k) {
            const auto& pair = d.pairs[static_cast<std::size_t>(k)];
            if (pair.second.empty()) continue;
            // Where two encodings put every letter of the language on the
            // same bytes (Hungarian and Romanian in ISO-8859-2 and
            // Windows-1250), the first of the equal pairs wins the tie.
            int expected = 0;
            while (d.pairs[static_cast<std::size_t>(expected)] != pair) ++expected;
            check(inPair(d, prose, k), name, expected, name + " pair " + std::to_string(k));
        }
    }
}

TEST_F(LanguageTest, Utf8TextOfLatin1Languages) {
    for (const char* tag : {"de", "fr", "es", "it", "pt", "nl", "sv", "da", "no", "fi"}) {
        const std::string name = std::string("tvx-") + tag + ".dic";
        const ShippedDictionary d = readShipped(std::string(KORVO_SOURCE_DIR) + "/TextFilter/" + name);
        const std::string prose = offBlockStarts(latin1ToUtf8(sentences(d, 60000, 12, true)));
        const Bytes stream = check(prose, name, 0, name + " UTF-8");
        ASSERT_GT(stream.size(), 6u);
        EXPECT_EQ(stream[5] & 0x10, 0x10) << name;
    }
}

}  // namespace
}  // namespace korvo::testing
