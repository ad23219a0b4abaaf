/*
 * Checks the three pixel contexts of BilevelModel and the states they select. The tests feed
 * single bits or whole bytes, then read the contexts formed for the next pixel. Context 0 stays
 * below 256, context 1 starts at 256 and context 2 at 512, so equal neighbour bits still select
 * separate states.
 */
#include "model/image/BilevelModel.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "model/CodingHarness.hpp"
#include "model/StateTable.hpp"

namespace korvo {
namespace {

using Driver = testing::ModelDriver<BilevelModel>;
constexpr int kRow = BilevelModel::kRowBytes;
constexpr int kWidth = 8 * kRow;

TEST(BilevelModel, AllWhiteStart) {
    Driver d;
    EXPECT_EQ(d.bit(1), 3);
    // The first call finds the contexts 0, 0, 0: state 0 moves three times.
    EXPECT_EQ(d.model->state(0), nextState(nextState(nextState(0, 1), 1), 1));
    // Only the newest pixel is set; it is the left neighbour in all three.
    EXPECT_EQ(d.model->context(0), 1);
    EXPECT_EQ(d.model->context(1), 257);
    EXPECT_EQ(d.model->context(2), 513);

    Driver white;
    white.bit(0);
    EXPECT_EQ(white.model->context(0), 0);
    EXPECT_EQ(white.model->context(1), 256);
    EXPECT_EQ(white.model->context(2), 512);
    // The only bit so far was coded with all three contexts at 0, so this state is untouched.
    EXPECT_EQ(white.model->state(256), 0);
}

TEST(BilevelModel, ContextsSeeTheNeighbouringPixels) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> image(4 * kRow);
    for (auto& b : image) b = static_cast<std::uint8_t>(random());
    // The leftmost pixel is the top bit of its byte: x = 10 is bit 5 of byte 1.
    const auto pixel = [&](int row, int x) { return (image[static_cast<std::size_t>(row * kRow + x / 8)] >> (7 - x % 8)) & 1; };

    Driver d;
    for (int i = 0; i < 3 * kRow; ++i) d.byte(image[static_cast<std::size_t>(i)]);
    const int r = 3;
    // The neighbours compared reach from x - 3 to x + 3, so the checks keep clear of both row
    // edges. Columns below 9 are still fed, as later contexts depend on them.
    for (int x = 0; x < kWidth - 3; ++x) {
        if (x >= 9) {
            const int near = pixel(r, x - 1) | pixel(r, x - 2) << 1 | pixel(r, x - 3) << 2 | pixel(r - 1, x + 1) << 3 |
                             pixel(r - 1, x) << 4 | pixel(r - 1, x - 1) << 5 | pixel(r - 2, x - 1) << 6 |
                             pixel(r - 2, x - 2) << 7;
            ASSERT_EQ(d.model->context(0), near) << "column " << x;
            int column = pixel(r, x - 1) | pixel(r - 2, x) << 6 | pixel(r - 3, x) << 7;
            for (int j = 5; j <= 9; ++j) column |= pixel(r - 1, x + 8 - j) << (j - 4);
            ASSERT_EQ(d.model->context(1), 256 + column) << "column " << x;
            // Context 2 is held to its range only, not to particular pixels.
            ASSERT_GE(d.model->context(2), 512);
            ASSERT_LT(d.model->context(2), BilevelModel::kStates);
        }
        d.bit(pixel(r, x));
    }
}

}  // namespace
}  // namespace korvo
