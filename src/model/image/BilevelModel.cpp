#include "model/image/BilevelModel.hpp"

namespace korvo {

void BilevelModel::mix(Mixer&) { (void)state_; }

}  // namespace korvo
