// Filter: the per-file transform between a stored file and the coder.
//
// encode() turns the whole input into a transformed stream; decode() returns
// the next original byte, pulling transformed bytes from that stream while a
// transform is verified and from its byte source otherwise (the decoding
// coder of the body, or any other source of a transformed stream). What is done with the
// bytes (verifying, extracting, comparing) is the archive layer's business.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ByteSource.hpp"
#include "platform/File.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

struct CodingState;
class FilterReporter;
class TextRun;

// What every filter of a run works with: the coding state (segment type and
// entry size), the text transform's run-scoped state, and where events go.
struct FilterContext {
    CodingState& state;
    TextRun& text;
    FilterReporter& report;
};

class Filter {
public:
    // `source` gives the transformed stream when decoding; null for a filter
    // that only encodes (and verifies).
    Filter(ByteSource* source, const FilterContext& context)
        : state(context.state), text(context.text), report(context.report), source_(source) {}
    virtual ~Filter() = default;
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // Writes the transformed stream of `length` bytes of `input` to `output`.
    virtual void encode(File& input, std::int32_t length, File& output) = 0;
    // The next original byte, or -1 once a transformed stream has none left.
    virtual int decode() = 0;

    // From now on decode() reads the transformed stream from `stream`
    // (positioned at its start) instead of the source: verification.
    void verifyFrom(File& stream) { transformed_ = &stream; }
    bool verifying() const { return transformed_ != nullptr; }

    // True when the `written` bytes of `stream` (at its start), which
    // encode() made from the `size` bytes of `input` (at its start), decode
    // back to them and are all read; else the rejection is reported.
    bool verify(File& input, std::int32_t size, File& stream, std::int64_t written);

    // The next transformed byte (from the stream under verification, else
    // from the source), counted in bytesRead.
    int sourceByte() {
        ++bytesRead;
        if (transformed_) return transformed_->getByte();
        return source_->next();
    }
    // True once the source has run past its end (a truncated archive).
    bool sourceExhausted() const { return !transformed_ && source_ && source_->exhausted(); }
    // How the filter's own stream, decoded so far, has ended; Ok for a
    // filter whose bytes come straight from the coder.
    virtual DecodeStatus status() const { return DecodeStatus::Ok; }

    CodingState& state;
    TextRun& text;
    FilterReporter& report;
    std::int64_t bytesRead = 0;

protected:
    File* transformed() { return transformed_; }

private:
    ByteSource* source_;           // not owned
    File* transformed_ = nullptr;  // not owned
};

}  // namespace korvo
