#include "model/image/JpegModel.hpp"

namespace korvo {

int JpegModel::mix(Mixer&) {
    (void)state_;
    return 0;
}

}  // namespace korvo
