// EntryCoder: one archive body's coder and the per-entry procedure, the only
// place where the archive makes filters. Compressing, an entry is its type
// byte and its bytes, transformed when the transform decodes back to the
// file, else raw; decoding, the type byte chooses a fresh filter for the
// entry and the action's procedure takes its bytes from it.
#pragma once

#include <cstdint>
#include <memory>

#include "archive/EntryDispatch.hpp"
#include "archive/EntryProcedures.hpp"
#include "coder/BodyCoder.hpp"
#include "filters/Filter.hpp"
#include "platform/File.hpp"

namespace korvo {

class ArchiveReporter;
class ContentHash;
class FilterReporter;
class ImageReporter;
struct ModelMemory;
class TextRun;

// What the filters of a body work with besides the coding state: the run's
// text state and where their events go (`images` may be null).
struct CodingRun {
    TextRun& text;
    FilterReporter& report;
    ImageReporter* images;
    ModelMemory* memory = nullptr;  // the run's; null: the body's own
};

class EntryCoder {
public:
    using Mode = BodyCoder::Mode;

    // The coder of the body that begins at the current position of
    // `archive`, at `level`, its tables set up for `runBytes` bytes of input
    // (the sum of the entries' sizes).
    EntryCoder(Mode mode, File& archive, int level, std::int64_t runBytes, const CodingRun& run);

    // Codes the type byte and the `size` bytes of `input` (at its start)
    // with the transform of `segmentType`, falling back to raw when the
    // transformed stream does not decode back to the input; a transform
    // used is reported.
    void compressEntry(File& input, std::int32_t size, int segmentType, ArchiveReporter& report);
    // Codes a raw entry of `size` bytes of 0xFF: the entry of a file that
    // could no longer be read when its turn came.
    void compressPadding(std::int32_t size);
    // Decodes the entry's type byte, then its `size` bytes with the
    // procedure of `action` (Extract into `file`, Compare with `file`, Skip),
    // and tells how that ended, the filter's own stream included. With a
    // `hash`, every decoded byte is added to it and a comparison's finding
    // is left to the caller (reportComparison), which checks the hash first.
    DecodeResult decodeEntry(EntryAction action, File& file, std::int32_t size, ArchiveReporter& report,
                             ContentHash* hash = nullptr);
    // Decodes the type byte of an entry of `size` bytes and gives the fresh
    // filter of that type, whose decode() then gives the entry's bytes one
    // by one from this coder: an entry decoded as its reader asks for it.
    std::unique_ptr<Filter> beginEntry(std::int32_t size);
    // Ends the body (compressing).
    void flush() { coder_.flush(); }

    // The decoder has run past the end of the archive (see
    // ArithmeticCoder::truncated) / by how many bytes.
    bool truncated() const { return coder_.truncated(); }
    std::int64_t bytesPastEnd() const { return coder_.bytesPastEnd(); }
    int level() const { return coder_.level(); }

private:
    FilterContext context() { return {coder_.state(), text_, report_}; }
    // Codes `length` bytes of `source` from its current position.
    void codeBytes(File& source, std::int64_t length);

    BodyCoder coder_;
    TextRun& text_;
    FilterReporter& report_;
};

}  // namespace korvo
