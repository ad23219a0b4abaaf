// The six inputs of a context map's context: the definition on the four
// kinds of state, and the table form against it for every state, every
// StateMap entry and run inputs of both signs.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/ContextInputs.hpp"
#include "model/Logistic.hpp"

namespace korvo {
namespace {

TEST(ContextInputs, DefinitionOnEachKindOfState) {
    // q = 3000: logit / 4 and q >> 4 = 187, so 2 * 187 - 255 = 119.
    const int q = 3000;
    const std::int16_t st = static_cast<std::int16_t>(logit(q) >> 2);
    struct Case {
        int state;  // 0: no bit yet; 2: ones only; 1: zeros only; 4: both seen
        std::int16_t in3, in4, in5;
    };
    const Case cases[] = {
        {0, 0, 119, 119},
        {2, st, 187, -68},
        {1, static_cast<std::int16_t>(-st), -68, 187},
        {4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::int16_t in[6];
        contextInputsScalar(in, -300, c.state, q);
        EXPECT_EQ(in[0], -300) << "state " << c.state;
        EXPECT_EQ(in[1], st) << "state " << c.state;
        EXPECT_EQ(in[2], 119) << "state " << c.state;
        EXPECT_EQ(in[3], c.in3) << "state " << c.state;
        EXPECT_EQ(in[4], c.in4) << "state " << c.state;
        EXPECT_EQ(in[5], c.in5) << "state " << c.state;
    }
}

TEST(ContextInputs, TableFormEqualsTheDefinitionEverywhere) {
    // The form writes exactly six inputs: the guards around them stay. The
    // entry's low four bits (below q) vary with the state and must not
    // matter.
    const ContextInputTables& tables = contextInputTables();
    for (int s = 0; s < 256; ++s) {
        for (int q = 0; q < 4096; ++q) {
            const int run = (s * 4096 + q) % 4001 - 2000;
            const std::uint32_t entry = (static_cast<std::uint32_t>(q) << 4) | static_cast<std::uint32_t>(s % 16);
            std::int16_t expected[8] = {7, 0, 0, 0, 0, 0, 0, 7};
            std::int16_t got[8] = {7, 0, 0, 0, 0, 0, 0, 7};
            contextInputsScalar(expected + 1, run, s, q);
            contextInputs(tables, got + 1, run, static_cast<std::size_t>(s), inputOffset(entry));
            for (int k = 0; k < 8; ++k) ASSERT_EQ(got[k], expected[k]) << "state " << s << " q " << q << " input " << k;
        }
    }
}

}  // namespace
}  // namespace korvo
