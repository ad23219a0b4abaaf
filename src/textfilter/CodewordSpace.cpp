// CodewordSpace: class sizes and derived counts of the codeword space.
#include "textfilter/CodewordSpace.hpp"

namespace korvo {

void CodewordSpace::build(const ByteClasses& classes, int count, std::int64_t headerNumber) {
    int c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    for (int b = 0; b < 256; ++b) {
        if (!classes.codeByte[b]) continue;
        if (b < 192) ++c1;
        else if (b < 224) ++c2;
        else if (b < 240) ++c3;
        else ++c4;
    }
    if (c1 >= 4 && c2 >= 4 && c3 >= 4 && c4 >= 4) {
        n1 = c1, n2 = c2, n3 = c3, n4 = c4;
    } else {
        const int q = count / 4;
        int t = q;
        for (int i = 0; i < q; ++i) {
            const std::int64_t ti = i;
            if ((count - 3 * ti) * ti * ti * ti > headerNumber) {
                t = i;
                break;
            }
        }
        n2 = n3 = n4 = t;
        n1 = count - 3 * t;
    }
    derive();
}

void CodewordSpace::derive() {
    const std::int64_t b2 = std::int64_t{n1} * n2;
    const std::int64_t b3 = b2 * n3;
    const std::int64_t b4 = b3 * n4;
    capacity = static_cast<std::int32_t>(n1 + b2 + b3 + b4);
    codesUpTo2 = static_cast<std::int32_t>(n1 + b2);
    codesUpTo3 = static_cast<std::int32_t>(n1 + b2 + b3);
    classStart3 = n1 + n2;
    classStart4 = n1 + n2 + n3;
    block2 = static_cast<std::int32_t>(b2);
    block3 = static_cast<std::int32_t>(b3);
}

}  // namespace korvo
