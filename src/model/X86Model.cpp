#include "model/X86Model.hpp"

namespace korvo {

void X86Model::mix(Mixer&) { (void)state_; }

}  // namespace korvo
