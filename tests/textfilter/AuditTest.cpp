// Conformance cases of the text transform found by reading the code against
// the stream format: what the decoder makes of a stream its encoder could not
// finish, where it finds the line-break tail, and how dictionary words are
// numbered.
#include <gtest/gtest.h>

#include "TextTestSupport.hpp"

namespace korvo::testing {
namespace {

class TextAuditTest : public ::testing::Test {
protected:
    void TearDown() override {
        abortText = false;
        resetTransform();
    }
    ScratchDirectory dir;
};

// A dictionary that fails to load (its pair 1, which the sample chooses, has
// lines of different lengths) leaves the encoder's stream incomplete. Its
// verification must simply fail: the stream is not corrupt, so no message,
// and abortText stays clear so that later files are still transformed.
TEST_F(TextAuditTest, IncompleteStreamOfAFailedLoadIsNotCorrupt) {
    dir.write("tvx-bad.dic", dictionaryFile(3, {{"", ""}, {"EA", "e"}}, {"the", "house"}));
    resetTransform(dir.path());
    chooseMainDictionary(0);
    TextTransform& t = textTransform();
    t.textOptions = OPTION_PURE_TEXT | OPTION_USE_DICTIONARY;
    t.sampleByteCounts['e'] = 10;
    ::testing::internal::CaptureStdout();
    const Bytes stream = encodeCurrent(bytesOf("the house"));
    const std::string encoderMessage = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(encoderMessage.find("Bad the second charset"), std::string::npos);
    ASSERT_EQ(stream.size(), 6u);

    Bytes out;
    EXPECT_EQ(decodeQuietly(stream, &out).find("File is corrupted!"), std::string::npos);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(abortText);

    // The next file is transformed as usual.
    const Bytes next = encodeWith(OPTION_PURE_TEXT, bytesOf("abc"));
    EXPECT_EQ(stringOf(decodeStream(next).bytes), "abc");
}

// The decoder finds the tail through the last four bytes of its source, not
// through the stream's length field. The two differ only when the source
// holds bytes beyond the stream, as the encoder's temporary file does when a
// restart (UTF-8 dropped) wrote a shorter stream over a longer first try.
// Such a source decodes wrongly, so verification drops the transform.
TEST_F(TextAuditTest, TailIsFoundAtTheEndOfTheSource) {
    resetTransform();
    const Bytes text = bytesOf("ab cd\nef gh ij\nkl");
    const Bytes stream = encodeWith(OPTION_PURE_TEXT | OPTION_EOL_CODING, text);
    const std::size_t n = stream.size();
    ASSERT_NE(stream[n - 1], 0);  // the line breaks were range coded
    ASSERT_EQ(stringOf(decodeStream(stream).bytes), stringOf(text));

    Bytes followed = stream;
    followed.insert(followed.end(), {0, 0, 0, 0});
    Bytes out;
    decodeQuietly(followed, &out);
    EXPECT_NE(out, text);

    // Leftover bytes whose last four make no tail length: the stream does not
    // decode, yet it is not a corrupt stored stream, so abortText stays clear.
    abortText = false;
    followed = stream;
    followed.insert(followed.end(), {'e', ' ', 't', 'h'});
    EXPECT_EQ(decodeQuietly(followed, &out), "");
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(abortText);
}

// Every word of a list that finds a hash slot takes the next number, however
// long it is (the table keeps its length in one byte), so a line of more than
// 255 bytes moves the numbers, and with them the codewords, of all later words.
TEST_F(TextAuditTest, WordsLongerThan255BytesTakeANumber) {
    dir.write("tvx-long.dic", dictionaryFile(3, {}, {"abc", std::string(300, 'q'), "house"}));
    resetTransform(dir.path());
    TextTransform& t = textTransform();
    t.textOptions = MODE3_OPTIONS;
    const std::string path = dir.path() + "tvx-long.dic";
    ASSERT_TRUE(loadDictionaries(&path, nullptr, true));
    EXPECT_EQ(t.wordHash.lookup(t.words, reinterpret_cast<const std::uint8_t*>("house"), 5), 3);
    EXPECT_EQ(t.words.wordCount, 4);
}

}  // namespace
}  // namespace korvo::testing
