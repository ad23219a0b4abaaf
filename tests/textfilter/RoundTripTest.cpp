// Round trips through the encoder and the decoder: generated prose and, with
// a corpus directory, every text of the public corpora, under the option
// words detection can produce, with LF and CR LF line ends, with and
// without the shipped dictionaries.
#include <gtest/gtest.h>

#include <random>

#include "GeneratedText.hpp"
#include "TestData.hpp"
#include "TextTestSupport.hpp"
#include "platform/ByteOrder.hpp"
#include "textfilter/TextOptions.hpp"

namespace korvo::testing {
namespace {

const char* const kCorpusTexts[] = {
    "calgary/book1",         "calgary/book2",          "calgary/paper1",          "calgary/paper2",
    "calgary/progc",         "calgary/progl",          "calgary/news",            "calgary/bib",
    "calgary/trans",         "canterbury/alice29.txt", "canterbury/lcet10.txt",   "canterbury/plrabn12.txt",
    "canterbury/asyoulik.txt", "canterbury/cp.html",   "canterbury/xargs.1",      "canterbury/fields.c",
    "canterbury/grammar.lsp", "large/bible.txt",       "large/world192.txt",      "snappy-testdata/urls.10K",
    "snappy-testdata/html",
};

Bytes withCrLf(const Bytes& in) {
    Bytes out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == 10 && (i == 0 || in[i - 1] != 13)) out.push_back(13);
        out.push_back(in[i]);
    }
    return out;
}

Bytes withoutCr(const Bytes& in) {
    Bytes out;
    for (std::uint8_t b : in)
        if (b != 13) out.push_back(b);
    return out;
}

// A text that ends with a line feed and one space: under the line-feed space
// rule its last space comes back only before a stand-in character, which
// the entry's size cuts off.
bool endsWithLineFeedSpace(const Bytes& in) {
    const std::size_t n = in.size();
    return n >= 2 && in[n - 2] == 10 && in[n - 1] == 32;
}

// Encodes with the current options and dictionary choice and checks that the
// decoder gives back the input (and, after a final line feed and space under
// the line-feed space rule, exactly one byte more) and takes exactly the
// stream's bytes.
void expectRoundTrip(TextSession& text, const Bytes& input, const std::string& what) {
    const std::int32_t options = text.detection().options;
    const Bytes stream = text.encode(input);
    ASSERT_GE(stream.size(), 10u) << what;
    EXPECT_EQ(readBigEndian32(stream.data()), stream.size()) << what;
    const Decoded d = text.decode(stream, input.size() + 16);
    const std::size_t beyond = (options & OPTION_LF_SPACE_SWAP) && endsWithLineFeedSpace(input) ? 1 : 0;
    const std::size_t compared = std::min(input.size(), d.bytes.size());
    const auto mismatch = std::mismatch(input.begin(), input.begin() + compared, d.bytes.begin());
    EXPECT_TRUE(mismatch.first == input.begin() + compared && d.bytes.size() == input.size() + beyond)
        << what << " options " << std::hex << options << std::dec << " differs at "
        << (mismatch.first - input.begin()) << " of " << input.size() << " (decoded " << d.bytes.size() << ")";
    EXPECT_EQ(d.bytesRead, static_cast<std::int64_t>(stream.size())) << what;
    EXPECT_EQ(d.status, DecodeStatus::Ok) << what;
}

const std::int32_t kOptionWords[] = {
    kMode3Options & ~OPTION_USE_DICTIONARY,
    OPTION_EOL_CODING | OPTION_PURE_TEXT | OPTION_TRY_SHORTER_WORD,
    OPTION_EOL_CODING | OPTION_PURE_TEXT | OPTION_LF_SPACE_SWAP,
    OPTION_EOL_CODING,
    kMode3Options & ~(OPTION_PURE_TEXT | OPTION_USE_DICTIONARY),
    OPTION_PURE_TEXT | OPTION_CAPITAL_CONVERSION | OPTION_WORD_SURROUNDING_MODELING | OPTION_UTF8,
};

// The input the line-feed space rule cannot restore: a NUL right after a
// line feed (a pending NUL reads as no pending character).
bool lfSpaceSwapLoses(const Bytes& in) {
    for (std::size_t i = 0; i + 1 < in.size(); ++i)
        if (in[i] == 10 && in[i + 1] == 0) return true;
    return false;
}

void roundTripsWithoutDictionary(TextSession& text, const Bytes& input, const std::string& name) {
    for (std::int32_t options : kOptionWords) {
        if ((options & OPTION_LF_SPACE_SWAP) && lfSpaceSwapLoses(input)) continue;
        text.detection().options = options;
        expectRoundTrip(text, input, name);
        text.detection().options = options;
        expectRoundTrip(text, withCrLf(withoutCr(input)), name + " CRLF");
    }
}

std::string shippedDictionaries() { return std::string(KORVO_SOURCE_DIR) + "/TextFilter/"; }

Bytes generatedProse() {
    const std::string prose = wrappedProse();
    return Bytes(prose.begin(), prose.end());
}

TEST(RoundTripTest, GeneratedProseWithoutDictionary) {
    TextSession text;
    roundTripsWithoutDictionary(text, generatedProse(), "prose");
}

// The line-feed space rule drops a space after a line feed; at the very end
// of a text the encoder keeps it by a stand-in character after it. The
// neighbours of that case (two spaces, a space then a line feed) round-trip
// as before.
TEST(RoundTripTest, TextsEndingInALineFeedAndSpaces) {
    const std::string prose = wrappedProse().substr(0, 3000);
    const struct {
        std::string label;
        std::string text;
    } cases[] = {
        {"only the two bytes", "\n "},
        {"after a word", "some words\n "},
        {"after a line with one space", "int count;\n e\n "},
        {"after an empty line", "end\n\n "},
        {"after prose", prose + "\n "},
        {"after a binary run", std::string("text\x01\x02\x03\x04 more\n ", 15)},
        {"after a UTF-8 letter", "caf\xc3\xa9\n "},
        {"after a capital", "Word\n "},
        {"two spaces", "line\n  "},
        {"three spaces", "line\n   "},
        {"a space and a line feed", "line\n \n"},
        {"a space and a letter", "line\n x"},
    };
    TextSession text;
    for (const auto& c : cases) roundTripsWithoutDictionary(text, bytesOf(c.text), c.label);
    TextSession withDictionaries(shippedDictionaries());
    withDictionaries.detect(bytesOf(prose));
    ASSERT_TRUE(withDictionaries.detection().options & OPTION_USE_DICTIONARY);
    for (const auto& c : cases) {
        withDictionaries.detect(bytesOf(prose));
        withDictionaries.detection().options |= OPTION_LF_SPACE_SWAP | OPTION_EOL_CODING;
        expectRoundTrip(withDictionaries, bytesOf(c.text), c.label + " with a dictionary");
    }
}

TEST(RoundTripTest, CorpusTextsWithoutDictionary) {
    TextSession text;
    for (const char* name : kCorpusTexts) {
        KORVO_REQUIRE_CORPUS(path, name);
        const Bytes input = readWholeFile(path.string());
        ASSERT_FALSE(input.empty()) << name;
        roundTripsWithoutDictionary(text, input, name);
    }
}

void roundTripsWithShippedDictionaries(TextSession& text, const Bytes& input, const std::string& name) {
    for (const Bytes& variant : {input, withCrLf(withoutCr(input)), withoutCr(input)}) {
        // Detection picks the options and the dictionary, as classification does.
        text.detect(variant);
        if ((text.detection().options & OPTION_LF_SPACE_SWAP) && lfSpaceSwapLoses(variant)) continue;
        expectRoundTrip(text, variant, name);
        // The same text under every sub-transform at once, dictionary kept.
        text.detect(variant);
        if (text.detection().options & OPTION_USE_DICTIONARY) {
            text.detection().options |= OPTION_CAPITAL_CONVERSION | OPTION_WORD_SURROUNDING_MODELING |
                                        OPTION_EOL_CODING | OPTION_PURE_TEXT | OPTION_TRY_SHORTER_WORD;
            expectRoundTrip(text, variant, name + " all options");
        }
    }
}

TEST(RoundTripTest, GeneratedProseWithShippedDictionaries) {
    TextSession text(shippedDictionaries());
    const Bytes prose = generatedProse();
    text.detect(prose);
    EXPECT_TRUE(text.detection().options & OPTION_USE_DICTIONARY);
    roundTripsWithShippedDictionaries(text, prose, "prose");
    EXPECT_FALSE(text.run().catalog().sampleIndex.empty());
}

TEST(RoundTripTest, CorpusTextsWithShippedDictionaries) {
    TextSession text(shippedDictionaries());
    for (const char* name : kCorpusTexts) {
        KORVO_REQUIRE_CORPUS(path, name);
        roundTripsWithShippedDictionaries(text, readWholeFile(path.string()), name);
    }
    EXPECT_FALSE(text.run().catalog().sampleIndex.empty());
}

}  // namespace
}  // namespace korvo::testing
