#include "model/SparseModel.hpp"

namespace korvo {

void SparseModel::mix(Mixer&) { (void)state_; }

}  // namespace korvo
