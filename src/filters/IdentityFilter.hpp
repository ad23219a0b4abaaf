// IdentityFilter: the filter of untransformed files (and of every type code
// other than 2, 3 and 4 when an archive is read): bytes pass unchanged.
#pragma once

#include "filters/Filter.hpp"

namespace korvo {

class IdentityFilter : public Filter {
public:
    using Filter::Filter;
    void encode(File& input, std::int32_t length, File& output) override;
    int decode() override { return sourceByte(); }
};

}  // namespace korvo
