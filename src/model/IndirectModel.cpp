#include "model/IndirectModel.hpp"

namespace korvo {

void IndirectModel::mix(Mixer&) { (void)state_; }

}  // namespace korvo
