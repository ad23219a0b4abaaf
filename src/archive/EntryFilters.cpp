#include "archive/EntryFilters.hpp"

#include <memory>

#include "archive/SortKey.hpp"
#include "coder/ArithmeticCoder.hpp"
#include "filters/ClassifyFile.hpp"
#include "filters/MakeFilter.hpp"
#include "model/CodingState.hpp"
#include "textfilter/TextTransform.hpp"

namespace korvo {

namespace {

class ForwardedProgress final : public ProgressListener {
public:
    void progress(std::int64_t position) override { to->position(position); }
    EntryProgress* to = nullptr;
};
ForwardedProgress forwarded;

}  // namespace

ProgressScope::ProgressScope(EntryProgress* progress) {
    forwarded.to = progress;
    setProgressListener(progress ? &forwarded : nullptr);
}

ProgressScope::~ProgressScope() {
    setProgressListener(nullptr);
    forwarded.to = nullptr;
}

std::int32_t orderKey(const std::string& name, CodingState& state) {
    makeFilter(&name, nullptr, state);
    const TextDetectionResults text = lastTextDetection();
    return sortKey(state.segmentType, {text.mainDictIndex, text.shortDictIndex, text.textOptions});
}

void encodeEntry(const std::string& name, File& input, std::int32_t size, ArithmeticCoder& coder,
                 CodingState& state) {
    state.segmentType = 0;
    std::unique_ptr<Filter> filter = makeFilter(&name, &coder, state);
    filter->compressFile(input, size);
}

bool decodeEntry(EntryAction action, File& file, std::int32_t size, ArithmeticCoder& coder, CodingState& state) {
    // The type byte is coded as part of an untransformed segment.
    state.segmentType = 0;
    state.segmentType = coder.decompressByte();
    std::unique_ptr<Filter> filter = makeFilter(nullptr, &coder, state);
    switch (action) {
    case EntryAction::Extract:
        return filter->extractFile(file, size);
    case EntryAction::Compare:
        return filter->compareFile(file, size);
    case EntryAction::Skip:
        break;
    }
    return filter->skipFile(size);
}

void beginRun() {
    abortText = false;
    textDecodeFailed = false;
}

bool textStreamCorrupt() { return abortText || textDecodeFailed; }

}  // namespace korvo
