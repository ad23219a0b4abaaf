#include "filters/MakeFilter.hpp"

#include "filters/IdentityFilter.hpp"
#include "filters/ClassifyFile.hpp"
#include "filters/X86Filter.hpp"
#include "model/CodingState.hpp"
#include "filters/TextSegmentFilter.hpp"

namespace korvo {

std::unique_ptr<Filter> makeFilter(const std::string* name, ArithmeticCoder* coder, CodingState& state) {
    if (name) classifyFile(*name, state);
    if (!coder) return nullptr;
    switch (state.segmentType) {
    case 2:
        return std::make_unique<X86Filter>(coder, state);
    case 3:
    case 4:
        return std::make_unique<TextSegmentFilter>(coder, state);
    default:
        return std::make_unique<IdentityFilter>(coder, state);
    }
}

}  // namespace korvo
