/*
 * Makes the filter for one entry and hands it to the procedure that codes or decodes the bytes.
 * The segment type passes through context.state, which is shared with the caller although the
 * context is const, so it has to be set before makeFilter() and the procedure run.
 */
#include "archive/EntryFilters.hpp"

#include <cerrno>
#include <memory>

#include "coder/ArithmeticCoder.hpp"
#include "filters/ClassifyFile.hpp"
#include "filters/FilterReporter.hpp"
#include "filters/MakeFilter.hpp"
#include "model/CodingState.hpp"
#include "model/SegmentType.hpp"
#include "platform/RunFailed.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

void compressNamedEntry(const std::string& name, File& input, std::int32_t size, ArithmeticCoder& coder,
                        const FilterContext& context, ArchiveReporter& report) {
    context.state.segmentType = segmentCode(classifyFile(name, context.text));
    std::unique_ptr<Filter> filter = makeFilter(context.state.segmentType, &coder, context);
    compressEntry(*filter, input, size, report);
}

void compressPadding(std::int32_t size, ArithmeticCoder& coder, const FilterContext& context,
                     ArchiveReporter& report) {
    // The entry keeps the `size` it was given although the file handed over holds nothing; with
    // the raw type no transform is chosen for it.
    File empty = File::temporary();
    if (!empty) {
        context.report.systemError("tmpfile", errno);
        throw RunFailed{};
    }
    context.state.segmentType = segmentCode(SegmentType::Raw);
    std::unique_ptr<Filter> filter = makeFilter(context.state.segmentType, &coder, context);
    compressEntry(*filter, empty, size, report);
}

DecodeResult decodeEntry(EntryAction action, File& file, std::int32_t size, ArithmeticCoder& coder,
                         const FilterContext& context, ArchiveReporter& report) {
    // The type byte itself is coded as part of a raw segment.
    context.state.segmentType = segmentCode(SegmentType::Raw);
    // The raw type set above is still in force while this byte is decoded; the decoded value then
    // replaces it for the entry's own bytes.
    context.state.segmentType = coder.decompressByte();
    std::unique_ptr<Filter> filter = makeFilter(context.state.segmentType, &coder, context);
    DecodeResult result;
    switch (action) {
    case EntryAction::Extract:
        result = extractEntry(*filter, file, size);
        break;
    case EntryAction::Compare:
        result = compareEntry(*filter, file, size, report);
        break;
    case EntryAction::Skip:
        result = skipEntry(*filter, size);
        break;
    }
    // Filled in last, since the procedure's result overwrites the whole struct, and before the
    // filter is destroyed on return.
    result.stream = filter->status();
    return result;
}

}  // namespace korvo
