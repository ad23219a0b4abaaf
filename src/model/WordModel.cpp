#include "model/WordModel.hpp"

namespace korvo {

void WordModel::mix(Mixer&) { (void)state_; }

}  // namespace korvo
