// Helpers of the text transform tests: byte strings in and out of anonymous
// temporary files, one-call encoding and decoding, and small dictionary
// files written into a scratch directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FileBytes.hpp"
#include "textfilter/TextTransform.hpp"

namespace korvo::testing {

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline std::string stringOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

Bytes readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const Bytes& bytes);

// Resets the process-wide state a test depends on and points the dictionary
// directory at `directory` (a missing one by default).
void resetTransform(const std::string& directory = "/nonexistent-korvo-dictionaries/");

// Codes `input` with the given option word and no dictionary chosen.
Bytes encodeWith(std::int32_t options, const Bytes& input);
// Codes `input` with the option word and dictionary choice currently in the
// text transform (as left by detection or set by the test).
Bytes encodeCurrent(const Bytes& input);

struct Decoded {
    Bytes bytes;
    std::int64_t bytesRead = 0;
};
Decoded decodeStream(const Bytes& stream, std::size_t limit = SIZE_MAX);
// Decodes with standard output captured; returns what the decoder printed
// and, when `out` is given, the decoded bytes.
std::string decodeQuietly(const Bytes& stream, Bytes* out = nullptr);

// The body of a stream written without a dictionary (6-byte header, tail
// excluded).
Bytes bodyOf(const Bytes& stream);

// A scratch directory, created empty; removed by the destructor.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    const std::string& path() const { return path_; }
    void write(const std::string& name, const Bytes& bytes) const;

private:
    std::string path_;
};

// A dictionary file: header number, six charset pairs (upper, lower) and
// the words, each line ended by LF.
Bytes dictionaryFile(std::int64_t headerNumber, const std::vector<std::pair<std::string, std::string>>& pairs,
                     const std::vector<std::string>& words, bool lastLineEnd = true);

// Chooses catalogue entry `index` as main dictionary for the next encoding.
void chooseMainDictionary(std::int32_t index);

}  // namespace korvo::testing
