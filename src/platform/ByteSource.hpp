// ByteSource: where a filter being decoded takes its transformed bytes from:
// the decoding coder of an archive body, or a file holding such a stream
// (so that a transform can be decoded on its own, without a coder).
#pragma once

#include <cstdint>

#include "platform/File.hpp"

namespace korvo {

class ByteSource {
public:
    // The next byte, or -1 past the end (a coder gives its bytes regardless).
    virtual int next() = 0;
    // True once the source has been read beyond its end: a truncated
    // archive, or a stream shorter than its reader expected.
    virtual bool exhausted() const = 0;

protected:
    ~ByteSource() = default;
};

// The bytes of a file from its current position, as a raw (level 0) body
// gives them: exhausted once a byte past the end was asked for.
class FileSource final : public ByteSource {
public:
    explicit FileSource(File& file) : file_(file) {}
    int next() override {
        const int c = file_.getByte();
        if (c < 0) ++pastEnd_;
        return c;
    }
    bool exhausted() const override { return pastEnd_ > 0; }

private:
    File& file_;
    std::int64_t pastEnd_ = 0;
};

}  // namespace korvo
