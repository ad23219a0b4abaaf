#include "model/RecordModel.hpp"

namespace korvo {

void RecordModel::mix(Mixer&) { (void)state_; }

}  // namespace korvo
