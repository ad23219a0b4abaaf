/*
 * Turns a segment type code into a newly allocated filter owned by the caller. The switch works on
 * the integer code, so a value outside the enumeration still gets a filter.
 */
#include "filters/MakeFilter.hpp"

#include "filters/IdentityFilter.hpp"
#include "model/SegmentType.hpp"
#include "filters/TextSegmentFilter.hpp"
#include "filters/X86Filter.hpp"

namespace korvo {

std::unique_ptr<Filter> makeFilter(int segmentType, ByteSource* source, const FilterContext& context) {
    switch (segmentType) {
    case segmentCode(SegmentType::X86):
        return std::make_unique<X86Filter>(source, context);
    case segmentCode(SegmentType::Text):
    case segmentCode(SegmentType::PureText):
        return std::make_unique<TextSegmentFilter>(source, context);
    default:
        return std::make_unique<IdentityFilter>(source, context);
    }
}

}  // namespace korvo
