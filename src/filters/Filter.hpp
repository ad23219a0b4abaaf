// Filter: the per-file transform between a stored file and the coder, and the
// four per-file procedures of the archive (compress, extract, compare, skip).
//
// encode() turns the whole input into a transformed stream in tempFile;
// decode() returns the next original byte, pulling transformed bytes from
// tempFile while a transform is verified and from the coder otherwise.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/File.hpp"

namespace korvo {

class ArithmeticCoder;
struct CodingState;

class Filter {
public:
    Filter(ArithmeticCoder* coder, CodingState& state) : coder(coder), state(state) {}
    virtual ~Filter() = default;

    virtual void encode(File& input, std::int32_t length) = 0;
    virtual int decode() = 0;

    void compressFile(File& input, std::int32_t size);
    // The decoding procedures return false when the archive ended before the
    // entry did (a truncated body); they stop decoding at that point.
    bool extractFile(File& output, std::int32_t size);
    bool compareFile(File& file, std::int32_t size);
    bool skipFile(std::int32_t size);

    // The next transformed byte from the source (tempFile while verifying,
    // else the coder), counted in bytesRead.
    int sourceByte();
    // True once the coder has run past the end of a truncated archive.
    bool sourceExhausted() const;

    ArithmeticCoder* coder;  // not owned
    CodingState& state;
    File* tempFile = nullptr;  // not owned; set by compressFile
    std::int64_t bytesRead = 0;
};

// Told the position within the entry being coded every 16 KiB.
class ProgressListener {
public:
    virtual void progress(std::int64_t position) = 0;

protected:
    ~ProgressListener() = default;
};

// The listener of the entries coded from now on; none by default.
void setProgressListener(ProgressListener* listener);

// Bytes 0 .. size-1 of a file at a time: tells the listener index i when it
// is due (i > 0 and a multiple of 16384).
void progressCounter(std::int64_t i);

}  // namespace korvo
