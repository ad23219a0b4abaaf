#include "model/image/BitmapModel.hpp"

namespace korvo {

int BitmapModel::mix(Mixer&) {
    (void)state_;
    return 0;
}

}  // namespace korvo
