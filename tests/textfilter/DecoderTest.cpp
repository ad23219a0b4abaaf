// The decoder on hand-made streams: held spaces, the inserted spaces of the
// word coder, case flags, the output step, and every kind of damage a stream
// from a broken archive can show (which must be reported, never crash), with
// the status each stream ends in.
#include <gtest/gtest.h>

#include <random>

#include "GeneratedText.hpp"
#include "TextTestSupport.hpp"
#include "textfilter/TextOptions.hpp"

namespace korvo::testing {
namespace {

Bytes streamOf(int option1, int option2, const Bytes& headerRest, const Bytes& body, const Bytes& tail = {}) {
    Bytes s{0, 0, 0, 0, static_cast<std::uint8_t>(option1), static_cast<std::uint8_t>(option2)};
    for (const Bytes* part : {&headerRest, &body, &tail})
        for (std::uint8_t b : *part) s.push_back(b);
    const std::uint32_t r = static_cast<std::uint32_t>(tail.size());
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<std::uint8_t>(r >> shift));
    const std::uint32_t l = static_cast<std::uint32_t>(s.size());
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(l >> (24 - 8 * i));
    return s;
}

// Option byte 1 values (mode 3 in the low bits).
constexpr int kPure = 0x0B;
constexpr int kPureEol = 0x2B;
constexpr int kPureSurround = 0x1B;
constexpr int kPureLfSwap = 0x0F;
constexpr int kDictionary = 0x4B;
// Option byte 2 values.
constexpr int kUtf8 = 0x10;
constexpr int kCaps = 0x20;

class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("tvx-d.dic", dictionaryFile(3, {}, {"alpha", "beta", "gamma"}));
        text.restart(dir.path());
    }
    ScratchDirectory dir;
    TextSession text;
};

TEST_F(DecoderTest, BodyItems) {
    struct Case {
        const char* name;
        int option1, option2;
        Bytes body;
        Bytes expected;
    } cases[] = {
        {"space held at the end", kPureEol, 0, bytesOf("ab "), bytesOf("ab ")},
        {"spaces held in a row", kPureEol, 0, bytesOf("a  b"), bytesOf("a  b")},
        {"inserted space before punctuation", kPureSurround, 0, Bytes{'x', ' ', 8, ','}, bytesOf("x,")},
        {"join without a held space", kPureSurround, 0, Bytes{'x', 8, ','}, bytesOf("x,")},
        {"upper end drops one space", kPure, 0, Bytes{'(', 12, ' ', 'a'}, bytesOf("(a")},
        {"upper end before another byte", kPure, 0, Bytes{'(', 12, 'a'}, bytesOf("(a")},
        {"upper end before two spaces", kPure, 0, Bytes{'(', 12, ' ', ' ', 'a'}, bytesOf("( a")},
        {"crlf code", kPure, 0, Bytes{'a', 7, 'b'}, bytesOf("a\r\nb")},
        {"escape", kPure, 0, Bytes{6, 11, 6, 6}, Bytes{11, 6}},
        {"first upper", kPure, kCaps, Bytes{127, 'a', 'b'}, bytesOf("Ab")},
        {"all upper until a non-letter", kPure, kCaps, Bytes{11, 'a', 'b', ' ', 'c'}, bytesOf("AB c")},
        {"escape ends the upper run", kPure, kCaps, Bytes{11, 'a', 6, 6, 'b'}, Bytes{'A', 6, 'b'}},
        {"utf-8 after a line feed with the space rule", kPureLfSwap, kUtf8, Bytes{'\n', 0xE9},
         Bytes{'\n', ' ', 0xC3, 0xA9}},
        {"space after a line feed dropped", kPureLfSwap, 0, Bytes{'\n', ' ', 'x'}, bytesOf("\nx")},
        {"held space after a line feed at the end", 0x2F, 0, Bytes{'\n', ' '}, bytesOf("\n")},
        {"empty body", kPure, 0, Bytes{}, Bytes{}},
    };
    for (const Case& c : cases) {
        const Decoded d = text.decode(streamOf(c.option1, c.option2, {}, c.body));
        EXPECT_EQ(d.reported, "") << c.name;
        EXPECT_EQ(d.bytes, c.expected) << c.name;
        EXPECT_EQ(d.status, DecodeStatus::Ok) << c.name;
    }
}

TEST_F(DecoderTest, Codewords) {
    const Bytes header{0, 0, 1, 'd'};
    const Decoded d = text.decode(streamOf(kDictionary, kCaps, header, Bytes{0x80, ' ', 127, 0x81, ' ', 11, 0x82}));
    EXPECT_EQ(d.reported, "");
    EXPECT_EQ(stringOf(d.bytes), "alpha Beta GAMMA");
    EXPECT_EQ(d.status, DecodeStatus::Ok);
}

struct CorruptCase {
    const char* name;
    Bytes stream;
    std::string message;
};

TEST_F(DecoderTest, CorruptStreamsAreReported) {
    const Bytes header{0, 0, 1, 'd'};
    const Bytes good = streamOf(kPure, 0, {}, bytesOf("abc"));
    Bytes shortLength = good;
    shortLength[3] = 5;
    Bytes longLength = good;
    longLength[3] = static_cast<std::uint8_t>(good.size() + 1);
    Bytes hugeTail = good;
    hugeTail[hugeTail.size() - 1] = 4;
    const CorruptCase cases[] = {
        {"word number beyond the words", streamOf(kDictionary, 0, header, Bytes{'a', 0x90}), "corrupt\n"},
        {"codeword cut off", streamOf(kDictionary, 0, header, Bytes{'a', 0xC0}), "corrupt\n"},
        {"four-byte codeword cut off", streamOf(kDictionary, 0, header, Bytes{0xF0, 0xE0, 0xC0}), "corrupt\n"},
        {"escape at the end of the body", streamOf(kPure, 0, {}, Bytes{'a', 6}), "corrupt\n"},
        {"fourth codeword byte not of the first class", streamOf(kDictionary, 0, header, Bytes{0xF0, 0xE0, 0xC0, 0xC0}),
         "codeword not ended\ncorrupt\n"},
        {"mode 2", streamOf(0x0A, 0, {}, bytesOf("abc")), "corrupt\n"},
        {"n-gram bit", streamOf(0x8B, 0, {}, bytesOf("abc")), "corrupt\n"},
        {"low bits of option byte 2", streamOf(kPure, 0x01, {}, bytesOf("abc")), "corrupt\n"},
        {"quarter-byte bit", streamOf(kPure, 0x40, {}, bytesOf("abc")), "corrupt\n"},
        {"interleaving bit", streamOf(kPure, 0x80, {}, bytesOf("abc")), "corrupt\n"},
        {"charset index above 5", streamOf(kDictionary, 0, Bytes{6, 0, 1, 'd'}, bytesOf("abc")), "corrupt\n"},
        {"length below the header", shortLength, "corrupt\n"},
        {"length past the end", longLength, "corrupt\n"},
        {"tail longer than the stream", hugeTail, "corrupt\n"},
        {"header cut off", Bytes{0, 0, 0, 9, 0x4B}, "corrupt\n"},
        {"tail too short to prime", streamOf(kPureEol, 0, {}, bytesOf("ab cd"), Bytes{0}), "corrupt tail\n"},
    };
    for (const CorruptCase& c : cases) {
        const Decoded d = text.decode(c.stream);
        EXPECT_EQ(d.reported, c.message) << c.name;
        EXPECT_EQ(d.status, DecodeStatus::Corrupt) << c.name;
    }
}

// A rejected header leaves no mode behind: the next stream is still written
// and read in mode 3.
TEST_F(DecoderTest, RejectedModeIsNotKept) {
    EXPECT_EQ(text.decode(streamOf(0x08, 0, {}, bytesOf("abc"))).reported, "corrupt\n");
    const Bytes stream = text.encodeWith(OPTION_PURE_TEXT, bytesOf("text"));
    EXPECT_EQ(stream[4] & 3, 3);
    const Decoded d = text.decode(stream);
    EXPECT_EQ(stringOf(d.bytes), "text");
    EXPECT_EQ(d.status, DecodeStatus::Ok);
}

// After a corrupt stream in the run, a new stream decodes to nothing (and
// the run fails); a run that met none decodes it.
TEST_F(DecoderTest, NothingIsDecodedAfterACorruptStreamInTheRun) {
    const Bytes good = streamOf(kPure, 0, {}, bytesOf("abc"));
    text.run().streamDecoded(DecodeStatus::Ok);
    EXPECT_EQ(stringOf(text.decode(good).bytes), "abc");
    EXPECT_FALSE(text.run().streamFailed());
    text.run().streamDecoded(DecodeStatus::Corrupt);
    EXPECT_TRUE(text.decode(good).bytes.empty());
    EXPECT_TRUE(text.run().streamFailed());
}

// A complete stream whose dictionary is missing fails alone: it is reported
// as a failed decoding, and later streams still decode.
TEST_F(DecoderTest, MissingDictionaryFailsOnlyThatStream) {
    const Decoded d = text.decode(streamOf(kDictionary, 0, Bytes{0, 0, 1, 'z'}, bytesOf("abc")));
    EXPECT_EQ(d.reported, "no dictionary " + dir.path() + "tvx-z.dic\n");
    EXPECT_TRUE(d.bytes.empty());
    EXPECT_EQ(d.status, DecodeStatus::DictionaryMissing);
    text.run().streamDecoded(d.status);
    EXPECT_TRUE(text.run().streamFailed());
    EXPECT_FALSE(text.run().corruptStreamMet());
    EXPECT_EQ(stringOf(text.decode(streamOf(kPure, 0, {}, bytesOf("abc"))).bytes), "abc");
}

// A dictionary that fails to load (its pair 1, which the sample chooses, has
// lines of different lengths) leaves the encoder's stream incomplete. Its
// verification must simply fail: the stream is not corrupt, so nothing is
// reported and the run goes on transforming later files.
TEST(DecoderOfUnfinishedStreams, IncompleteStreamOfAFailedLoadIsNotCorrupt) {
    ScratchDirectory dir;
    dir.write("tvx-bad.dic", dictionaryFile(3, {{"", ""}, {"EA", "e"}}, {"the", "house"}));
    TextSession text(dir.path());
    text.run().discoverDictionaries();
    text.chooseMainDictionary(0);
    text.detection().options = OPTION_PURE_TEXT | OPTION_USE_DICTIONARY;
    text.detection().sampleByteCounts['e'] = 10;
    const Bytes stream = text.encode(bytesOf("the house"));
    EXPECT_EQ(text.report.take(), "charset pair 1 of " + dir.path() + "tvx-bad.dic\n");
    ASSERT_EQ(stream.size(), 6u);

    const Decoded d = text.decode(stream);
    EXPECT_EQ(d.reported, "");
    EXPECT_TRUE(d.bytes.empty());
    EXPECT_EQ(d.status, DecodeStatus::Undecodable);
    text.run().streamDecoded(d.status);
    EXPECT_FALSE(text.run().streamFailed());

    // The next file is transformed as usual.
    const Bytes next = text.encodeWith(OPTION_PURE_TEXT, bytesOf("abc"));
    EXPECT_EQ(stringOf(text.decode(next).bytes), "abc");
}

// The decoder finds the tail through the last four bytes of its source, not
// through the stream's length field. The two differ only when the source
// holds bytes beyond the stream, as the encoder's temporary file does when a
// restart (UTF-8 dropped) wrote a shorter stream over a longer first try.
// Such a source decodes wrongly, so verification drops the transform.
TEST(DecoderOfUnfinishedStreams, TailIsFoundAtTheEndOfTheSource) {
    TextSession text;
    const Bytes input = bytesOf("ab cd\nef gh ij\nkl");
    const Bytes stream = text.encodeWith(OPTION_PURE_TEXT | OPTION_EOL_CODING, input);
    const std::size_t n = stream.size();
    ASSERT_NE(stream[n - 1], 0);  // the line breaks were range coded
    ASSERT_EQ(stringOf(text.decode(stream).bytes), stringOf(input));

    Bytes followed = stream;
    followed.insert(followed.end(), {0, 0, 0, 0});
    EXPECT_NE(text.decode(followed).bytes, input);

    // Leftover bytes whose last four make no tail length: the stream does not
    // decode, yet it is not a corrupt stored stream.
    followed = stream;
    followed.insert(followed.end(), {'e', ' ', 't', 'h'});
    const Decoded d = text.decode(followed);
    EXPECT_EQ(d.reported, "");
    EXPECT_TRUE(d.bytes.empty());
    EXPECT_EQ(d.status, DecodeStatus::Undecodable);
}

// Truncated or randomly damaged streams of prose, with and without a
// dictionary: never a crash, truncation always reported.
TEST_F(DecoderTest, DamagedStreamsNeverCrash) {
    text.restart(std::string(KORVO_SOURCE_DIR) + "/TextFilter/");
    const std::string prose = withCrLf(wrappedProse());
    const Bytes input(prose.begin(), prose.end());
    const Bytes sample(input.begin(), input.begin() + 6000);
    std::mt19937 random(7);
    for (bool dictionary : {false, true}) {
        text.detect(sample);
        text.detection().options = kMode3Options;
        if (dictionary) {
            text.chooseMainDictionary(0);
        } else {
            text.detection().options &= ~OPTION_USE_DICTIONARY;
            text.detection().mainTagLength = 0;
        }
        const Bytes stream = text.encode(sample);
        ASSERT_EQ(text.decode(stream).bytes, sample);
        for (std::size_t cut = 0; cut < stream.size(); cut += (cut < 64 ? 1 : 97)) {
            const Decoded d = text.decode(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)), 1 << 16);
            EXPECT_EQ(d.status, DecodeStatus::Corrupt) << "cut at " << cut;
        }
        for (int trial = 0; trial < 300; ++trial) {
            Bytes damaged = stream;
            const int flips = 1 + trial % 5;
            for (int k = 0; k < flips; ++k) {
                const std::size_t at = 4 + random() % (damaged.size() - 4);
                damaged[at] = static_cast<std::uint8_t>(random());
            }
            const Decoded d = text.decode(damaged, 1 << 16);
            EXPECT_LE(d.bytes.size(), std::size_t{1} << 16);
        }
    }
}

}  // namespace
}  // namespace korvo::testing
