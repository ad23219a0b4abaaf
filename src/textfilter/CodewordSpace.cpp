// CodewordSpace: class sizes and derived counts of the codeword space.
#include "textfilter/CodewordSpace.hpp"

namespace korvo {

// Uses the counted ranges as class sizes only when each holds at least 4 codeword bytes. Otherwise
// it gives classes 2 to 4 one common size and class 1 what is left of `count`, then has derive()
// refresh the totals.
void CodewordSpace::build(const ByteClasses& classes, int count, std::int64_t headerNumber) {
    // The codeword bytes in each class's byte range: below 192, 192..223,
    // 224..239 and 240..255.
    int inRange[4] = {};
    for (int b = 0; b < 256; ++b) {
        if (!classes.codeByte[b]) continue;
        ++inRange[b < 192 ? 0 : b < 224 ? 1 : b < 240 ? 2 : 3];
    }
    if (inRange[0] >= 4 && inRange[1] >= 4 && inRange[2] >= 4 && inRange[3] >= 4) {
        n1 = inRange[0], n2 = inRange[1], n3 = inRange[2], n4 = inRange[3];
    } else {
        const int quarter = count / 4;
        int size = quarter;
        // Finds the smallest size whose four-byte codewords alone, (count - 3i) * i^3, outnumber
        // headerNumber. With count 128 and headerNumber 100000, 10 gives 98000 and 11 gives
        // 126445, so the classes become 95, 11, 11, 11. If none does, a quarter each stays.
        for (int i = 0; i < quarter; ++i) {
            const std::int64_t ti = i;
            if ((count - 3 * ti) * ti * ti * ti > headerNumber) {
                size = i;
                break;
            }
        }
        n2 = n3 = n4 = size;
        n1 = count - 3 * size;
    }
    derive();
}

void CodewordSpace::derive() {
    const std::int64_t b2 = std::int64_t{n1} * n2;
    const std::int64_t b3 = b2 * n3;
    const std::int64_t b4 = b3 * n4;
    // With sizes 64, 32, 16, 16 this is 64 + 2048 + 32768 + 524288 = 559168.
    capacity = static_cast<std::int32_t>(n1 + b2 + b3 + b4);
    codesUpTo2 = static_cast<std::int32_t>(n1 + b2);
    codesUpTo3 = static_cast<std::int32_t>(n1 + b2 + b3);
    classStart3 = n1 + n2;
    classStart4 = n1 + n2 + n3;
    block2 = static_cast<std::int32_t>(b2);
    block3 = static_cast<std::int32_t>(b3);
}

}  // namespace korvo
