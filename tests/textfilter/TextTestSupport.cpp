// Helpers of the text transform tests.
#include "TextTestSupport.hpp"

#include "platform/ByteOrder.hpp"
#include "textfilter/DictionaryName.hpp"
#include "textfilter/TextDecoder.hpp"
#include "textfilter/TextDetection.hpp"
#include "textfilter/TextEncoder.hpp"
#include "support/FileContents.hpp"

namespace korvo::testing {

// Wraps the text encoder, decoder and detection so that tests pass byte strings in and get byte
// strings back. A session owns one run, whose detection state carries the chosen options and
// dictionaries from one call to the next. Choices are therefore made before encoding, and a
// restart discards them with the old run.
Bytes readWholeFile(const std::string& path) { return bytesOf(readFile(path)); }

TextSession::TextSession(const std::string& directory) { restart(directory); }

void TextSession::restart(const std::string& directory) {
    run_ = std::make_unique<TextRun>(directory);
    // Index 0 is a real catalogue entry, so -1 stands for no dictionary.
    run_->detection.mainDictIndex = -1;
    run_->detection.shortDictIndex = -1;
}

std::int32_t TextSession::detect(const Bytes& text) {
    File f = fileWith(text);
    return detectText(f, 10240, 5, *run_);
}

Bytes TextSession::encode(const Bytes& input) {
    File in = fileWith(input);
    File out = File::temporary();
    TextEncoder(*run_, report).encode(in, out, static_cast<std::int32_t>(input.size()));
    return contentsOf(out);
}

// The choices stay in the run, so a later plain encode() reuses them.
Bytes TextSession::encodeWith(std::int32_t options, const Bytes& input) {
    TextDetection& d = run_->detection;
    d.options = options;
    d.mainDictIndex = d.shortDictIndex = -1;
    d.mainTagLength = d.shortTagLength = 0;
    return encode(input);
}

void TextSession::chooseMainDictionary(std::int32_t index) {
    TextDetection& d = run_->detection;
    d.mainDictIndex = index;
    // The index must name an existing entry: -1 would become a huge subscript through the cast.
    d.mainTagLength = tagLength(run_->catalog().names[static_cast<std::size_t>(index)], false);
    d.shortDictIndex = -1;
    d.shortTagLength = 0;
}

Decoded TextSession::decode(const Bytes& stream, std::size_t limit) {
    File source = fileWith(stream);
    Decoded d;
    TextDecoder decoder(*run_, report);
    for (std::size_t i = 0; i < limit; ++i) {
        const int c = decoder.next(source, d.bytesRead);
        if (c < 0) break;
        d.bytes.push_back(static_cast<std::uint8_t>(c));
    }
    d.status = decoder.status();
    // Encoder and decoder share this reporter, and restart() does not replace it.
    d.reported = report.take();
    return d;
}

Bytes bodyOf(const Bytes& stream) {
    if (stream.size() < 10) return {};
    const std::size_t n = stream.size();
    // The last four bytes give the tail's length. With 20 bytes and a tail of 3, the body is bytes
    // 6 to 12.
    const std::uint32_t r = readBigEndian32(stream.data() + n - 4);
    if (r + 10 > n) return {};
    return Bytes(stream.begin() + 6, stream.end() - 4 - r);
}

void ScratchDirectory::write(const std::string& name, const Bytes& bytes) const {
    writeFile(path_ + name, stringOf(bytes));
}

Bytes dictionaryFile(std::int64_t headerNumber, const std::vector<std::pair<std::string, std::string>>& pairs,
                     const std::vector<std::string>& words, bool lastLineEnd) {
    std::string s = std::to_string(headerNumber) + "\n";
    for (int k = 0; k < 6; ++k) {
        if (static_cast<std::size_t>(k) < pairs.size()) s += pairs[static_cast<std::size_t>(k)].first + "\n" +
                                                             pairs[static_cast<std::size_t>(k)].second + "\n";
        else s += "\n\n";
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        s += words[i];
        // Without lastLineEnd only the final word lacks its LF.
        if (lastLineEnd || i + 1 < words.size()) s += "\n";
    }
    return bytesOf(s);
}

}  // namespace korvo::testing
