// TextDecoder: turns one transformed stream back into the bytes of the file.
// The stream header and the line-break tail are read first; then each step
// consumes one item of the body and appends the characters it yields to the
// output buffer. A space is held back until the next character is known, so
// that the line-break model can say whether it was a line break.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/File.hpp"
#include "textfilter/Dictionary.hpp"
#include "textfilter/DictionaryCache.hpp"
#include "textfilter/LineBreakModel.hpp"
#include "textfilter/TextReporter.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

constexpr int kOutputBufferSize = 4096;

class TextDecoder {
public:
    TextDecoder(TextRun& run, TextReporter& report);
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // The next byte of the file decoded from the stream in `source` (a
    // seekable file holding the whole stream from offset 0, the same one on
    // every call), or -1 when the stream is exhausted. Stream bytes taken are
    // added to `bytesRead`: the header, the tail and its length at once,
    // then the body as it is read. After a corrupt stream in the run nothing
    // is decoded.
    int next(File& source, std::int64_t& bytesRead);

    // How the stream has ended so far.
    DecodeStatus status() const { return status_; }

private:
    enum class Phase { NotStarted, Decoding, Finished };

    bool readHeader(File& source, std::int64_t& bytesRead);
    bool corrupt();
    void checkTail();
    int takeBodyByte();
    void append(int byte);
    void outputStep(int x);
    void emitChar(int ch);
    void decodeStep();
    void decodeLiteral(int b);
    std::int64_t readWordNumber(int b);
    void decodeCodeword(int b);

    TextRun& run_;
    TextReporter& report_;
    DecodeStatus status_ = DecodeStatus::Ok;
    Phase phase_ = Phase::NotStarted;
    std::int32_t options_ = 0;
    // The stream's dictionary load, shared with the run's other streams;
    // empty until the header is read.
    std::shared_ptr<const Dictionary> dictionary_ = std::make_shared<const Dictionary>();
    LineBreakModel lines_;
    bool tailReported_ = false;

    // The stream.
    File* source_ = nullptr;
    std::int64_t* bytesRead_ = nullptr;
    std::int64_t bodyLength_ = 0;
    std::int64_t bodyTaken_ = 0;
    int lookahead_ = -1;

    // Case flags, the held separator and the output position.
    bool firstUpperPending_ = false;
    bool upperRun_ = false;
    int heldSeparator_ = -1;
    int prevChar_ = 0;
    int lastChar_ = 0;
    int charIndex_ = 0;
    int lineStart_ = -1;
    bool lineModelStale_ = true;
    int binaryCountdown_ = 0;
    int binaryRunLength_ = 32;
    int binaryRunCount_ = 0;

    std::uint8_t wordBuffer_[256] = {};
    std::uint8_t outputBuffer_[kOutputBufferSize] = {};
    int outputFill_ = 0;
    int outputRead_ = 0;
};

}  // namespace korvo
