// Helpers of the text transform tests: byte strings in and out of anonymous
// temporary files, a text run with a reporter that records what the
// transform reports, one-call encoding and decoding, and small dictionary
// files written into a scratch directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FileBytes.hpp"
#include "RecordingReporter.hpp"
#include "support/TempDir.hpp"
#include "textfilter/TextReporter.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo::testing {

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline std::string stringOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

Bytes readWholeFile(const std::string& path);

// A directory that holds no dictionaries.
inline const std::string kNoDictionaries = "/nonexistent-korvo-dictionaries/";

struct Decoded {
    Bytes bytes;
    std::int64_t bytesRead = 0;
    DecodeStatus status = DecodeStatus::Ok;
    std::string reported;  // the reporter's lines
};

// One text run of the tests, with its reporter.
class TextSession {
public:
    explicit TextSession(const std::string& directory = kNoDictionaries);
    // Starts a new run with the dictionaries of `directory`.
    void restart(const std::string& directory);

    TextRun& run() { return *run_; }
    TextDetection& detection() { return run_->detection; }
    RecordingTextReporter report;

    // Detects the options and dictionaries for `text`.
    std::int32_t detect(const Bytes& text);
    // Codes `input` with the choices currently in run().detection.
    Bytes encode(const Bytes& input);
    // Codes `input` with the given option word and no dictionary chosen.
    Bytes encodeWith(std::int32_t options, const Bytes& input);
    // Chooses catalogue entry `index` as the main dictionary and no short one.
    void chooseMainDictionary(std::int32_t index);
    // Decodes a whole stream (at most `limit` bytes) with a fresh decoder.
    Decoded decode(const Bytes& stream, std::size_t limit = SIZE_MAX);

private:
    std::unique_ptr<TextRun> run_;
};

// The body of a stream written without a dictionary (6-byte header, tail
// excluded).
Bytes bodyOf(const Bytes& stream);

// A scratch directory, created empty; removed by the destructor. Its path
// ends in '/', as the dictionary directory of a text run does.
class ScratchDirectory {
public:
    const std::string& path() const { return path_; }
    void write(const std::string& name, const Bytes& bytes) const;

private:
    TempDir directory_{"korvo-text"};
    std::string path_ = directory_.path().string() + "/";
};

// A dictionary file: header number, six charset pairs (upper, lower) and
// the words, each line ended by LF.
Bytes dictionaryFile(std::int64_t headerNumber, const std::vector<std::pair<std::string, std::string>>& pairs,
                     const std::vector<std::string>& words, bool lastLineEnd = true);

}  // namespace korvo::testing
