// Filter: the per-file transform between a stored file and the coder.
//
// encode() turns the whole input into a transformed stream; decode() returns
// the next original byte, pulling transformed bytes from that stream while a
// transform is verified and from the coder otherwise. What is done with the
// bytes (verifying, extracting, comparing) is the archive layer's business.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/File.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

class ArithmeticCoder;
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
    Filter(ArithmeticCoder* coder, const FilterContext& context)
        : coder(coder), state(context.state), text(context.text), report(context.report) {}
    virtual ~Filter() = default;
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // Writes the transformed stream of `length` bytes of `input` to `output`.
    virtual void encode(File& input, std::int32_t length, File& output) = 0;
    // The next original byte, or -1 once a transformed stream has none left.
    virtual int decode() = 0;

    // From now on decode() reads the transformed stream from `stream`
    // (positioned at its start) instead of the coder: verification.
    void verifyFrom(File& stream) { transformed_ = &stream; }
    bool verifying() const { return transformed_ != nullptr; }

    // True when the `written` bytes of `stream` (at its start), which
    // encode() made from the `size` bytes of `input` (at its start), decode
    // back to them and are all read; else the rejection is reported.
    bool verify(File& input, std::int32_t size, File& stream, std::int64_t written);

    // The next transformed byte from the source (the stream under
    // verification, else the coder), counted in bytesRead.
    int sourceByte();
    // True once the coder has run past the end of a truncated archive.
    bool sourceExhausted() const;
    // How the filter's own stream, decoded so far, has ended; Ok for a
    // filter whose bytes come straight from the coder.
    virtual DecodeStatus status() const { return DecodeStatus::Ok; }

    ArithmeticCoder* coder;  // not owned
    CodingState& state;
    TextRun& text;
    FilterReporter& report;
    std::int64_t bytesRead = 0;

protected:
    File* transformed() { return transformed_; }

private:
    File* transformed_ = nullptr;  // not owned
};

}  // namespace korvo
