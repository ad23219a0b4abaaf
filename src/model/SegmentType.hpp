// SegmentType: the type byte that starts every stored file in the archive
// body, naming the transform its bytes went through. A reader takes any other
// code as Raw; the coding state keeps the code as an int.
#pragma once

namespace korvo {

enum class SegmentType : int {
    Raw = 0,       // stored as it is
    X86 = 2,       // the x86 call/jump transform
    Text = 3,      // the text transform, with binary data among the text
    PureText = 4,  // the text transform, nothing but text
};

constexpr int segmentCode(SegmentType type) { return static_cast<int>(type); }

}  // namespace korvo
