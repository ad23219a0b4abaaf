// The decoder on hand-made streams: held spaces, the inserted spaces of the
// word coder, case flags, the output step, and every kind of damage a stream
// from a broken archive can show (which must be reported, never crash).
#include <gtest/gtest.h>

#include <random>

#include "GeneratedText.hpp"
#include "TextTestSupport.hpp"

namespace korvo::testing {
namespace {

// Builds a stream by hand: four length bytes, the two option bytes, the rest of the header, the
// body, the tail, then the size of the tail in four bytes. Both numbers are big-endian. With the
// body "abc" and no other parts the stream has 6 + 3 + 4 = 13 bytes, so it starts 0, 0, 0, 13 and
// ends in four zeros.
Bytes streamOf(int option1, int option2, const Bytes& headerRest, const Bytes& body, const Bytes& tail = {}) {
    Bytes s{0, 0, 0, 0, static_cast<std::uint8_t>(option1), static_cast<std::uint8_t>(option2)};
    for (const Bytes* part : {&headerRest, &body, &tail})
        for (std::uint8_t b : *part) s.push_back(b);
    // The tail size does not count its own four bytes, while the stream length below counts
    // everything, itself included. That is why the length is patched in last, over the zeros
    // placed first.
    const std::uint32_t r = static_cast<std::uint32_t>(tail.size());
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<std::uint8_t>(r >> shift));
    const std::uint32_t l = static_cast<std::uint32_t>(s.size());
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(l >> (24 - 8 * i));
    return s;
}

// Option byte 1 values (mode 3 in the low bits).
constexpr int kPure = 0x0B;
// Each of the next four values is kPure with one more bit: 0x20, 0x10, 0x04 and 0x40. Bits
// combine, so the 0x2F used in BodyItems is kPureEol together with the 0x04 of kPureLfSwap.
constexpr int kPureEol = 0x2B;
constexpr int kPureSurround = 0x1B;
constexpr int kPureLfSwap = 0x0F;
constexpr int kDictionary = 0x4B;
// Option byte 2 values.
constexpr int kUtf8 = 0x10;
constexpr int kCaps = 0x20;

// Gives each test a scratch directory holding one dictionary of three words. Streams select it by
// the tag "d", which becomes the file name tvx-d.dic.
class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetTransform(dir.path());
        dir.write("tvx-d.dic", dictionaryFile(3, {}, {"alpha", "beta", "gamma"}));
    }
    ScratchDirectory dir;
};

TEST_F(DecoderTest, BodyItems) {
    // Byte 8 removes a space held before it and does nothing if there is none; byte 12 drops one
    // space after it, so '(', 12, ' ', ' ', 'a' keeps the second. With the line feed rule, a space
    // after a line feed is dropped and a missing one is put in, which is why 0xE9 comes out as a
    // space and then C3 A9.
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
        Bytes out;
        EXPECT_EQ(decodeQuietly(streamOf(c.option1, c.option2, {}, c.body), &out), "") << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
        // The flag is not cleared between cases, so a case that set it would make the following
        // ones decode to nothing as well.
        EXPECT_FALSE(abortText) << c.name;
    }
}

TEST_F(DecoderTest, Codewords) {
    // After the option bytes a dictionary stream carries the charset index first; the last two
    // bytes here are the length of the tag and the tag itself.
    const Bytes header{0, 0, 1, 'd'};
    Bytes out;
    // 0x80, 0x81 and 0x82 stand for the three words in file order. The case flags act on the
    // decoded word: 127 raises the first letter of "beta", 11 the whole of "gamma".
    EXPECT_EQ(decodeQuietly(streamOf(kDictionary, kCaps, header, Bytes{0x80, ' ', 127, 0x81, ' ', 11, 0x82}), &out),
              "");
    EXPECT_EQ(stringOf(out), "alpha Beta GAMMA");
    EXPECT_FALSE(abortText);
}

struct CorruptCase {
    const char* name;
    Bytes stream;
    // Compared with the complete output, so an extra or repeated line fails the case too.
    std::string message;
};

TEST_F(DecoderTest, CorruptStreamsAreReported) {
    const Bytes header{0, 0, 1, 'd'};
    const Bytes good = streamOf(kPure, 0, {}, bytesOf("abc"));
    Bytes shortLength = good;
    // The good stream has 13 bytes, so changing the lowest length byte is enough. 5 is less than
    // the six bytes up to the option bytes, and 14 below is one past the end.
    shortLength[3] = 5;
    Bytes longLength = good;
    longLength[3] = static_cast<std::uint8_t>(good.size() + 1);
    Bytes hugeTail = good;
    // Claims a tail of 4 bytes where only the 3 body bytes lie between the header and the tail
    // size.
    hugeTail[hugeTail.size() - 1] = 4;
    // The dictionary ends at 0x82, so 0x90 names no word, while 0xC0 and 0xF0 open longer
    // codewords that need further bytes. In the last case the body has a space to decide on and
    // the tail has a single byte; the empty tails in BodyItems are accepted with the same option.
    const CorruptCase cases[] = {
        {"word number beyond the words", streamOf(kDictionary, 0, header, Bytes{'a', 0x90}), "File is corrupted!\n"},
        {"codeword cut off", streamOf(kDictionary, 0, header, Bytes{'a', 0xC0}), "File is corrupted!\n"},
        {"four-byte codeword cut off", streamOf(kDictionary, 0, header, Bytes{0xF0, 0xE0, 0xC0}),
         "File is corrupted!\n"},
        {"escape at the end of the body", streamOf(kPure, 0, {}, Bytes{'a', 6}), "File is corrupted!\n"},
        {"fourth codeword byte not of the first class", streamOf(kDictionary, 0, header, Bytes{0xF0, 0xE0, 0xC0, 0xC0}),
         "error\nFile is corrupted!\n"},
        {"mode 2", streamOf(0x0A, 0, {}, bytesOf("abc")), "File is corrupted!\n"},
        {"n-gram bit", streamOf(0x8B, 0, {}, bytesOf("abc")), "File is corrupted!\n"},
        {"low bits of option byte 2", streamOf(kPure, 0x01, {}, bytesOf("abc")), "File is corrupted!\n"},
        {"quarter-byte bit", streamOf(kPure, 0x40, {}, bytesOf("abc")), "File is corrupted!\n"},
        {"interleaving bit", streamOf(kPure, 0x80, {}, bytesOf("abc")), "File is corrupted!\n"},
        {"charset index above 5", streamOf(kDictionary, 0, Bytes{6, 0, 1, 'd'}, bytesOf("abc")),
         "File is corrupted!\n"},
        {"length below the header", shortLength, "File is corrupted!\n"},
        {"length past the end", longLength, "File is corrupted!\n"},
        {"tail longer than the stream", hugeTail, "File is corrupted!\n"},
        {"header cut off", Bytes{0, 0, 0, 9, 0x4B}, "File is corrupted!\n"},
        {"tail too short to prime", streamOf(kPureEol, 0, {}, bytesOf("ab cd"), Bytes{0}),
         "File is corrupted! (RangeCoder)\n"},
    };
    for (const CorruptCase& c : cases) {
        // Every case is expected to set the flag, so it must be cleared before each one, or the
        // next stream would not be decoded at all.
        abortText = false;
        EXPECT_EQ(decodeQuietly(c.stream), c.message) << c.name;
        EXPECT_TRUE(abortText) << c.name;
    }
    abortText = false;
}

// A rejected header leaves no mode behind: the next stream is still written
// and read in mode 3.
TEST_F(DecoderTest, RejectedModeIsNotKept) {
    EXPECT_EQ(decodeQuietly(streamOf(0x08, 0, {}, bytesOf("abc"))), "File is corrupted!\n");
    abortText = false;
    const Bytes stream = encodeWith(OPTION_PURE_TEXT, bytesOf("text"));
    // Byte 4 is option byte 1, right after the length; its low two bits hold the mode. The
    // rejected stream above had 0 there.
    EXPECT_EQ(stream[4] & 3, 3);
    EXPECT_EQ(stringOf(decodeStream(stream).bytes), "text");
    EXPECT_FALSE(abortText);
}

// Once abortText is set, a new stream decodes to nothing.
TEST_F(DecoderTest, NothingIsDecodedAfterAbort) {
    abortText = true;
    EXPECT_TRUE(decodeStream(streamOf(kPure, 0, {}, bytesOf("abc"))).bytes.empty());
    abortText = false;
}

// A complete stream whose dictionary is missing fails alone: it is reported
// as a failed decoding, and later streams still decode.
TEST_F(DecoderTest, MissingDictionaryFailsOnlyThatStream) {
    Bytes out;
    EXPECT_EQ(decodeQuietly(streamOf(kDictionary, 0, Bytes{0, 0, 1, 'z'}, bytesOf("abc")), &out),
              "Can't open dictionary " + dir.path() + "tvx-z.dic\n");
    EXPECT_TRUE(out.empty());
    // A missing dictionary sets this flag instead of abortText, which a corrupt stream sets.
    EXPECT_TRUE(textDecodeFailed);
    EXPECT_FALSE(abortText);
    textDecodeFailed = false;
}

// Truncated or randomly damaged streams of prose, with and without a
// dictionary: never a crash, truncation always reported.
TEST_F(DecoderTest, DamagedStreamsNeverCrash) {
    resetTransform(std::string(KORVO_SOURCE_DIR) + "/TextFilter/");
    const std::string prose = withCrLf(wrappedProse());
    const Bytes text(prose.begin(), prose.end());
    const Bytes sample(text.begin(), text.begin() + 6000);
    std::mt19937 random(7);
    for (bool dictionary : {false, true}) {
        File f = fileWith(sample);
        applyModePreset();
        detectText(f, 10240, 5);
        // Replaces the options that detection chose, so both rounds run with known ones, whatever
        // it makes of the sample.
        textTransform().textOptions = MODE3_OPTIONS;
        if (dictionary) {
            chooseMainDictionary(0);
        } else {
            textTransform().textOptions &= ~OPTION_USE_DICTIONARY;
            textTransform().mainTagLength = 0;
        }
        abortText = false;
        const Bytes stream = encodeCurrent(sample);
        // The intact stream must round-trip first, otherwise failures on the damaged copies would
        // prove nothing.
        ASSERT_EQ(decodeStream(stream).bytes, sample);
        // Tries every length from 0 to 63, where the header lies, then every 97th: 64, 161, 258
        // and so on. The full length is left out because that stream is valid.
        for (std::size_t cut = 0; cut < stream.size(); cut += (cut < 64 ? 1 : 97)) {
            abortText = false;
            ::testing::internal::CaptureStdout();
            decodeStream(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)), 1 << 16);
            ::testing::internal::GetCapturedStdout();
            EXPECT_TRUE(abortText) << "cut at " << cut;
        }
        for (int trial = 0; trial < 300; ++trial) {
            Bytes damaged = stream;
            const int flips = 1 + trial % 5;
            for (int k = 0; k < flips; ++k) {
                // Starts at 4 to leave the length intact, so that the damage reaches the code
                // behind the length check.
                const std::size_t at = 4 + random() % (damaged.size() - 4);
                damaged[at] = static_cast<std::uint8_t>(random());
            }
            abortText = false;
            ::testing::internal::CaptureStdout();
            const Decoded d = decodeStream(damaged, 1 << 16);
            ::testing::internal::GetCapturedStdout();
            // Unlike a cut, damage need not be noticed: a new byte may equal the old one or just
            // decode to other text. So the test asks for bounded output and not for abortText.
            EXPECT_LE(d.bytes.size(), std::size_t{1} << 16);
        }
    }
    abortText = false;
}

}  // namespace
}  // namespace korvo::testing
