// Round trips through the encoder and the decoder: generated prose and, with
// a corpus directory, every text of the public corpora, under the option
// words detection can produce, with LF and CR LF line ends, with and
// without the shipped dictionaries.
#include <gtest/gtest.h>

#include <random>

#include "GeneratedText.hpp"
#include "TestData.hpp"
#include "TextTestSupport.hpp"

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

// Encodes with the current options and dictionary choice and checks that the
// decoder gives back the input and takes exactly the stream's bytes.
void expectRoundTrip(const Bytes& input, const std::string& what) {
    const std::int32_t options = textTransform().textOptions;
    const Bytes stream = encodeCurrent(input);
    ASSERT_GE(stream.size(), 10u) << what;
    const std::uint32_t length = (std::uint32_t{stream[0]} << 24) | (std::uint32_t{stream[1]} << 16) |
                                 (std::uint32_t{stream[2]} << 8) | stream[3];
    EXPECT_EQ(length, stream.size()) << what;
    const Decoded d = decodeStream(stream, input.size() + 16);
    const auto mismatch = std::mismatch(input.begin(), input.end(), d.bytes.begin(), d.bytes.end());
    EXPECT_TRUE(mismatch.first == input.end() && mismatch.second == d.bytes.end())
        << what << " options " << std::hex << options << std::dec << " differs at "
        << (mismatch.first - input.begin()) << " of " << input.size() << " (decoded " << d.bytes.size() << ")";
    EXPECT_EQ(d.bytesRead, static_cast<std::int64_t>(stream.size())) << what;
    EXPECT_FALSE(abortText) << what;
}

const std::int32_t kOptionWords[] = {
    MODE3_OPTIONS & ~OPTION_USE_DICTIONARY,
    OPTION_EOL_CODING | OPTION_PURE_TEXT | OPTION_TRY_SHORTER_WORD,
    OPTION_EOL_CODING | OPTION_PURE_TEXT | OPTION_LF_SPACE_SWAP,
    OPTION_EOL_CODING,
    MODE3_OPTIONS & ~(OPTION_PURE_TEXT | OPTION_USE_DICTIONARY),
    OPTION_PURE_TEXT | OPTION_CAPITAL_CONVERSION | OPTION_WORD_SURROROUNDING_MODELING | OPTION_UTF8,
};

// The two inputs the line-feed space rule cannot restore: a NUL right after a
// line feed (a pending NUL reads as no pending character) and a text that
// ends with a line feed and exactly one space.
bool lfSpaceSwapLoses(const Bytes& in) {
    for (std::size_t i = 0; i + 1 < in.size(); ++i)
        if (in[i] == 10 && in[i + 1] == 0) return true;
    const std::size_t n = in.size();
    return n >= 2 && in[n - 2] == 10 && in[n - 1] == 32;
}

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override { resetTransform(); }
};

void roundTripsWithoutDictionary(const Bytes& text, const std::string& name) {
    for (std::int32_t options : kOptionWords) {
        if ((options & OPTION_LF_SPACE_SWAP) && lfSpaceSwapLoses(text)) continue;
        textTransform().textOptions = options;
        expectRoundTrip(text, name);
        textTransform().textOptions = options;
        expectRoundTrip(withCrLf(withoutCr(text)), name + " CRLF");
    }
}

Bytes generatedProse() {
    const std::string prose = wrappedProse();
    return Bytes(prose.begin(), prose.end());
}

TEST_F(RoundTripTest, GeneratedProseWithoutDictionary) { roundTripsWithoutDictionary(generatedProse(), "prose"); }

TEST_F(RoundTripTest, CorpusTextsWithoutDictionary) {
    for (const char* name : kCorpusTexts) {
        KORVO_REQUIRE_CORPUS(path, name);
        const Bytes text = readWholeFile(path.string());
        ASSERT_FALSE(text.empty()) << name;
        roundTripsWithoutDictionary(text, name);
    }
}

std::string shippedDictionaries() { return std::string(KORVO_SOURCE_DIR) + "/TextFilter/"; }

// Detection picks the options and the dictionary, as classification does.
void detectFor(const Bytes& text) {
    File f = fileWith(text);
    applyModePreset();
    detectText(f, 10240, 5);
}

void roundTripsWithShippedDictionaries(const Bytes& text, const std::string& name) {
    for (const Bytes& variant : {text, withCrLf(withoutCr(text)), withoutCr(text)}) {
        detectFor(variant);
        if ((textTransform().textOptions & OPTION_LF_SPACE_SWAP) && lfSpaceSwapLoses(variant)) continue;
        expectRoundTrip(variant, name);
        // The same text under every sub-transform at once, dictionary kept.
        detectFor(variant);
        if (textTransform().textOptions & OPTION_USE_DICTIONARY) {
            textTransform().textOptions |= OPTION_CAPITAL_CONVERSION | OPTION_WORD_SURROROUNDING_MODELING |
                                           OPTION_EOL_CODING | OPTION_PURE_TEXT | OPTION_TRY_SHORTER_WORD;
            expectRoundTrip(variant, name + " all options");
        }
    }
}

TEST_F(RoundTripTest, GeneratedProseWithShippedDictionaries) {
    resetTransform(shippedDictionaries());
    ASSERT_FALSE(sampleIndexEmpty());
    const Bytes prose = generatedProse();
    detectFor(prose);
    EXPECT_TRUE(textTransform().textOptions & OPTION_USE_DICTIONARY);
    roundTripsWithShippedDictionaries(prose, "prose");
}

TEST_F(RoundTripTest, CorpusTextsWithShippedDictionaries) {
    resetTransform(shippedDictionaries());
    ASSERT_FALSE(sampleIndexEmpty());
    for (const char* name : kCorpusTexts) {
        KORVO_REQUIRE_CORPUS(path, name);
        roundTripsWithShippedDictionaries(readWholeFile(path.string()), name);
    }
}

}  // namespace
}  // namespace korvo::testing
