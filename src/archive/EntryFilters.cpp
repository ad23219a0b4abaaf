#include "archive/EntryFilters.hpp"

#include <cerrno>
#include <memory>

#include "archive/EntryCoding.hpp"
#include "archive/SortKey.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "filters/ClassifyFile.hpp"
#include "filters/FilterReporter.hpp"
#include "filters/MakeFilter.hpp"
#include "filters/SegmentType.hpp"
#include "model/CodingState.hpp"
#include "platform/RunFailed.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

std::int32_t orderKey(const std::string& name, TextRun& text) {
    const SegmentType type = classifyFile(name, text);
    const TextDetection& chosen = text.detection;
    return sortKey(segmentCode(type), {chosen.mainDictIndex, chosen.shortDictIndex, chosen.options});
}

void compressNamedEntry(const std::string& name, File& input, std::int32_t size, ArithmeticCoder& coder,
                        const FilterContext& context) {
    context.state.segmentType = segmentCode(classifyFile(name, context.text));
    std::unique_ptr<Filter> filter = makeFilter(context.state.segmentType, &coder, context);
    compressEntry(*filter, input, size);
}

void compressPadding(std::int32_t size, ArithmeticCoder& coder, const FilterContext& context) {
    File empty = File::temporary();
    if (!empty) {
        context.report.systemError("tmpfile", errno);
        throw RunFailed{};
    }
    context.state.segmentType = segmentCode(SegmentType::Raw);
    std::unique_ptr<Filter> filter = makeFilter(context.state.segmentType, &coder, context);
    compressEntry(*filter, empty, size);
}

bool decodeEntry(EntryAction action, File& file, std::int32_t size, ArithmeticCoder& coder,
                 const FilterContext& context) {
    // The type byte is coded as part of an untransformed segment.
    context.state.segmentType = 0;
    context.state.segmentType = coder.decompressByte();
    std::unique_ptr<Filter> filter = makeFilter(context.state.segmentType, &coder, context);
    switch (action) {
    case EntryAction::Extract:
        return extractEntry(*filter, file, size);
    case EntryAction::Compare:
        return compareEntry(*filter, file, size);
    case EntryAction::Compress:
    case EntryAction::Skip:
        break;
    }
    return skipEntry(*filter, size);
}

}  // namespace korvo
