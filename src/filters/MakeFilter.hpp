// makeFilter: the filter for a segment type code (any unknown code is read
// as untransformed).
#pragma once

#include <memory>

#include "filters/Filter.hpp"

namespace korvo {

std::unique_ptr<Filter> makeFilter(int segmentType, ByteSource* source, const FilterContext& context);

}  // namespace korvo
