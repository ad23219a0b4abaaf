// Helpers of the text transform tests.
#include "TextTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace korvo::testing {

Bytes readWholeFile(const std::string& path) {
    File f = File::open(path, "rb");
    if (!f) return {};
    return contentsOf(f);
}

void writeWholeFile(const std::string& path, const Bytes& bytes) {
    File f = File::open(path, "wb");
    if (!bytes.empty()) f.write(bytes.data(), bytes.size());
    f.close();
}

void resetTransform(const std::string& directory) {
    abortText = false;
    TextTransform& t = textTransform();
    t.decoderState = 0;
    t.restartRequested = false;
    setDictionaryDirectory(directory);
    discoverDictionaries();
    t.mainDictIndex = -1;
    t.shortDictIndex = -1;
    t.mainTagLength = 0;
    t.shortTagLength = 0;
    for (std::int32_t& c : t.sampleByteCounts) c = 0;
}

Bytes encodeCurrent(const Bytes& input) {
    File in = fileWith(input);
    File out = File::temporary();
    encodeText(in, out, static_cast<std::int32_t>(input.size()));
    return contentsOf(out);
}

Bytes encodeWith(std::int32_t options, const Bytes& input) {
    TextTransform& t = textTransform();
    t.textOptions = options;
    t.mainDictIndex = t.shortDictIndex = -1;
    t.mainTagLength = t.shortTagLength = 0;
    return encodeCurrent(input);
}

Decoded decodeStream(const Bytes& stream, std::size_t limit) {
    File source = fileWith(stream);
    Decoded d;
    textTransform().decoderState = 0;
    for (std::size_t i = 0; i < limit; ++i) {
        const int c = decodeNextByte(source, d.bytesRead);
        if (c < 0) break;
        d.bytes.push_back(static_cast<std::uint8_t>(c));
    }
    textTransform().decoderState = 0;
    return d;
}

std::string decodeQuietly(const Bytes& stream, Bytes* out) {
    ::testing::internal::CaptureStdout();
    const Decoded d = decodeStream(stream, 1 << 20);
    if (out) *out = d.bytes;
    return ::testing::internal::GetCapturedStdout();
}

Bytes bodyOf(const Bytes& stream) {
    if (stream.size() < 10) return {};
    const std::size_t n = stream.size();
    const std::uint32_t r = (std::uint32_t{stream[n - 4]} << 24) | (std::uint32_t{stream[n - 3]} << 16) |
                            (std::uint32_t{stream[n - 2]} << 8) | stream[n - 1];
    if (r + 10 > n) return {};
    return Bytes(stream.begin() + 6, stream.end() - 4 - r);
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvo-text-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = made ? std::string(made) + "/" : std::string("/tmp/");
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void ScratchDirectory::write(const std::string& name, const Bytes& bytes) const { writeWholeFile(path_ + name, bytes); }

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
        if (lastLineEnd || i + 1 < words.size()) s += "\n";
    }
    return bytesOf(s);
}

void chooseMainDictionary(std::int32_t index) {
    TextTransform& t = textTransform();
    t.mainDictIndex = index;
    t.mainTagLength = static_cast<std::int32_t>(t.catalog.names[static_cast<std::size_t>(index)].size()) - 8;
    t.shortDictIndex = -1;
    t.shortTagLength = 0;
}

}  // namespace korvo::testing
