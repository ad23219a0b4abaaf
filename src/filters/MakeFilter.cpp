#include "filters/MakeFilter.hpp"

#include "filters/IdentityFilter.hpp"
#include "model/SegmentType.hpp"
#include "filters/TextSegmentFilter.hpp"
#include "filters/X86Filter.hpp"

namespace korvo {

std::unique_ptr<Filter> makeFilter(int segmentType, ArithmeticCoder* coder, const FilterContext& context) {
    switch (segmentType) {
    case segmentCode(SegmentType::X86):
        return std::make_unique<X86Filter>(coder, context);
    case segmentCode(SegmentType::Text):
    case segmentCode(SegmentType::PureText):
        return std::make_unique<TextSegmentFilter>(coder, context);
    default:
        return std::make_unique<IdentityFilter>(coder, context);
    }
}

}  // namespace korvo
