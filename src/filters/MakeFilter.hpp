// makeFilter: classifies a named file (setting segmentType) and creates the
// filter for the current segmentType; without a coder it only classifies.
#pragma once

#include <memory>
#include <string>

#include "filters/Filter.hpp"

namespace korvo {

std::unique_ptr<Filter> makeFilter(const std::string* name, ArithmeticCoder* coder, CodingState& state);

}  // namespace korvo
