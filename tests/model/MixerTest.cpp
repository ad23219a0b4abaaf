// The mixer: width, the worked examples of prediction and training, the
// bookkeeping of a bit, and every vector kernel the processor supports
// against the scalar definitions, saturation and rounding corners included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/Logistic.hpp"
#include "model/ModelMemory.hpp"
#include "model/Mixer.hpp"
#include "model/MixerKernels.hpp"
#include "PlainModels.hpp"

namespace korvo {
namespace {

TEST(Mixer, WidthIsRoundedUpToEight) {
    ModelMemory memory;
    const std::pair<int, int> cases[] = {{1, 8}, {5, 8}, {8, 8}, {9, 16}, {511, 512}, {512, 512}};
    // Rounding is (n + 7) & ~7: 9 gives 16 & ~7 = 16, while 8 gives 15 & ~7 = 8, so an exact
    // multiple must not grow.
    for (auto [n, width] : cases) EXPECT_EQ(Mixer(memory, n, 1, 1, 0).width(), width) << n;
}

TEST(Mixer, BooksInputsWeightsSelectionsAndTheSecondLayer) {
    ModelMemory memory;
    const std::int64_t before = memory.account.current();
    {
        Mixer mixer(memory, 20, 10, 3, 0);  // width 24
        // Inputs and weights with their alignment, a pointer per selection.
        const std::int64_t first = (2 * 24 + 16) + (2 * 24 * 10 + 16) + Mixer::kPointerBytes * 3;
        // Three selections give the second layer three inputs, padded to eight, and it has a
        // single set of eight weights with one selection pointer.
        const std::int64_t second = (2 * 8 + 16) + (2 * 8 + 16) + Mixer::kPointerBytes;
        EXPECT_EQ(memory.account.current() - before, first + second);
    }
    // The inner scope has destroyed the mixer by now, so both layers must have returned what they
    // booked.
    EXPECT_EQ(memory.account.current(), before);
}

TEST(Mixer, AllZeroInputsGiveOneHalfEverywhere) {
    ModelMemory memory;
    Mixer mixer(memory, 16, 4, 3, 100);
    for (int i = 0; i < 10; ++i) mixer.add(0);
    // Each selection starts where the previous range ended: the three calls pick set 0, set 1 + 1
    // = 2 and set 3 + 0 = 3, which just fits the four sets. The initial weight of 100 has no
    // effect, since it only multiplies zeros.
    mixer.select(0, 1);
    mixer.select(1, 2);
    mixer.select(0, 1);
    EXPECT_EQ(mixer.predict(), 2047);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mixer.output(i), 2047) << i;
    EXPECT_EQ(mixer.inputCount(), 16) << "padded to the width with zeros";
}

TEST(Mixer, BiasThroughInitialWeightOfASelector) {
    ModelMemory memory;
    Mixer mixer(memory, 8, 2, 2, 128);
    mixer.add(256);
    mixer.select(0, 1);
    mixer.select(0, 1);
    mixer.predict();
    // dot = (256 * 128) >> 8 = 128; logistic(128 >> 5) = logistic(4)
    EXPECT_EQ(mixer.output(0), 2063);
    EXPECT_EQ(mixer.output(1), 2063);
    // The second layer: logit(2063) = 4... weighted by 32767 twice.
    const int v = logit(2063);
    // The two inputs are neighbours and form one pair, so a single shift of the whole sum equals
    // the kernels' shift per pair. With v = 4 the sum is 262136, which becomes 1023 after the
    // first shift and 3 after the second, so rounding down takes the 4 to 3.
    const int dot = (v * 32767 + v * 32767) >> 8;
    EXPECT_EQ(mixer.secondLayer()->output(0), logistic(dot >> 8));
}

TEST(Mixer, SingleSelectorUsesSetZeroAndShiftsByEight) {
    ModelMemory memory;
    Mixer mixer(memory, 8, 1, 1, 0);
    // With one selector the first layer's output is already the prediction. Its dot product is
    // then shifted by 8, not by the 5 used when a second layer follows.
    EXPECT_EQ(mixer.secondLayer(), nullptr);
    // The mixer starts with zero weights, so this one weight alone decides the dot product.
    mixer.weights(0)[0] = 8192;
    mixer.add(300);
    mixer.select(0, 1);
    // (300 * 8192) >> 8 = 9600, >> 8 = 37: an input passes through unchanged.
    EXPECT_EQ(mixer.predict(), logistic(37));
}

TEST(Mixer, NegativePairSumRoundsDown) {
    ModelMemory memory;
    std::int16_t x[8] = {-1, 0, 0, 0, 0, 0, 0, 0};
    std::int16_t w[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    // The shift is arithmetic: -1 >> 8 is -1, where a division by 256 would give 0. A kernel that
    // truncates toward zero would drift from the others on small negative sums.
    EXPECT_EQ(dotProductScalar(x, w, 8), -1);
    EXPECT_EQ(mixerKernels().dotProduct(x, w, 8), -1);
}

TEST(Mixer, TrainWeightsWorkedExample) {
    ModelMemory memory;
    // Doubling 32767 gives 65534, which saturates back to 32767. That is why a equals the input
    // here and is not twice its value.
    std::int16_t x[8] = {32767, 0, 0, 0, 0, 0, 0, 0};
    std::int16_t w[8] = {};
    trainWeightsScalar(x, w, 8, 28672);
    // a = 32767, b = (32767 * 28672) >> 16 = 14335, d = 14336 >> 1 = 7168
    EXPECT_EQ(w[0], 7168);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(w[i], 0) << "zero inputs: ((0 + 1) >> 1) = 0";
}

TEST(Mixer, TrainWeightsNeverLeavesSixteenBits) {
    ModelMemory memory;
    std::int16_t x[8] = {32767, -32768, 32767, -32768, 100, -100, 0, 1};
    std::int16_t w[8] = {32000, 32000, -32000, -32000, 32767, -32768, 0, 0};
    // Steps of about +-7168 per call push the outer weights against the limits.
    for (int round = 0; round < 20; ++round) trainWeightsScalar(x, w, 8, 28672);
    EXPECT_EQ(w[0], 32767);
    EXPECT_EQ(w[1], -32768);
    EXPECT_EQ(w[2], 32767);
    EXPECT_EQ(w[3], -32768);
    EXPECT_EQ(w[7], 0) << "x = 1: a = 2, b = 0, d = (0 + 1) >> 1 = 0";
    // The opposite error moves the outer weights by about 7166 per call, so twenty calls again
    // cross the full range and press on the other limit.
    for (int round = 0; round < 20; ++round) trainWeightsScalar(x, w, 8, -28665);
    EXPECT_EQ(w[0], -32768);
    EXPECT_EQ(w[1], 32767);
    EXPECT_EQ(w[2], -32768);
    EXPECT_EQ(w[3], 32767);
}

TEST(Mixer, TrainUsesTheLastOutputsAndClearsTheBit) {
    ModelMemory memory;
    Mixer mixer(memory, 8, 3, 2, 128);
    mixer.add(256);
    mixer.select(1, 2);  // set 1
    mixer.select(0, 1);  // set 2
    mixer.predict();
    // The weights expected below are worked out from an error based on 2063, so the test stops
    // here if the output differs.
    ASSERT_EQ(mixer.output(0), 2063);
    mixer.train(1);
    // err = (4096 - 2063) * 7 = 14231; x = 256: a = 512, b = (512 * 14231) >> 16 = 111,
    // d = 112 >> 1 = 56.
    EXPECT_EQ(mixer.weights(1)[0], 128 + 56);
    EXPECT_EQ(mixer.weights(2)[0], 128 + 56);
    EXPECT_EQ(mixer.weights(0)[0], 128) << "an unselected set is unchanged";
    for (int i = 1; i < 8; ++i) EXPECT_EQ(mixer.weights(1)[i], 128) << "zero inputs leave weights";
    // Training ends the bit: inputs, selections and base must all start from zero, or the next
    // bit's ranges would begin after this bit's.
    EXPECT_EQ(mixer.inputCount(), 0);
    EXPECT_EQ(mixer.selectedCount(), 0);
    EXPECT_EQ(mixer.base(), 0);
}

TEST(Mixer, SelectLaysRangesEndToEnd) {
    ModelMemory memory;
    Mixer mixer(memory, 8, 100, 3, 0);
    // The base advances by the range and not by the context. The three calls pick sets 3, 10 + 0 =
    // 10 and 30 + 19 = 49, and leave the base at 10, 30 and 50.
    mixer.select(3, 10);
    EXPECT_EQ(mixer.base(), 10);
    mixer.select(0, 20);
    mixer.select(19, 20);
    EXPECT_EQ(mixer.base(), 50);
    EXPECT_EQ(mixer.selectedCount(), 3);
    // Discarding ends the bit without a prediction or training, yet must reset the selections just
    // as training does.
    mixer.discard();
    EXPECT_EQ(mixer.selectedCount(), 0);
    EXPECT_EQ(mixer.base(), 0);
}

// The mixer against its plain restatement over a run of bits whose input
// counts and selection counts change from bit to bit, so that the lanes
// past this bit's inputs (and the second layer's lanes past this bit's
// selections) hold values of an earlier, wider bit and must read as zero.
TEST(Mixer, AgreesWithThePlainMixerAsInputsAndSelectionsChange) {
    // One selector runs without a second layer, and eight fill its width exactly. The counts
    // between leave padded lanes there.
    for (int selectors : {1, 2, 4, 7, 8}) {
        SCOPED_TRACE(testing::Message() << selectors << " selectors");
        ModelMemory memory;
        Mixer mixer(memory, 45, 33, selectors, 128);
        plain::PlainMixer reference(45, 33, selectors, 128);
        std::uint32_t r = 99u + static_cast<std::uint32_t>(selectors);
        auto next = [&r] {
            r = r * 1103515245u + 12345u;
            // The low bits of a generator modulo a power of two repeat after short periods, so
            // they are dropped before the remainders below are taken.
            return r >> 8;
        };
        // Integer division keeps all ranges within the 33 sets: seven selectors get 4 sets each
        // and use 28, eight use 32.
        const int range = 33 / selectors;
        int y = 0;
        for (int bit = 0; bit < 4000; ++bit) {
            // Training comes first in the loop and uses the bit chosen at the end of the previous
            // pass. In the first pass nothing has been added or selected yet, so both mixers must
            // accept that too.
            mixer.train(y);
            reference.train(y);
            const int n = 1 + static_cast<int>(next() % 45);
            for (int i = 0; i < n; ++i) {
                // Mostly logits, now and then the extremes of 16 bits.
                const int x = next() % 16 == 0 ? (next() & 1 ? 32767 : -32768) : static_cast<int>(next() % 4095) - 2047;
                mixer.add(x);
                reference.add(x);
            }
            const int count = 1 + static_cast<int>(next() % static_cast<std::uint32_t>(selectors));
            for (int k = 0; k < count; ++k) {
                const int context = static_cast<int>(next() % static_cast<std::uint32_t>(range));
                mixer.select(context, range);
                reference.select(context, range);
            }
            const int p = mixer.predict();
            ASSERT_EQ(p, reference.predict(y)) << "bit " << bit;
            // Bits that mostly follow the prediction, so the weights grow.
            y = static_cast<int>(next() % 4096) < p ? 1 : 0;
            // One bit in eight or so is flipped against that choice, so large errors keep
            // occurring even once the weights fit the data.
            if (next() % 8 == 0) y ^= 1;
        }
    }
}

// --- The kernels against the scalar definitions ---------------------------

struct Kernel {
    const char* name;
    DotProductFn dot;
    TrainWeightsFn train;
    // The fused forms take one input array and several weight sets in a single call, where the two
    // above handle one set.
    DotProductsFn dots;
    TrainSetsFn trainSets;
};

std::vector<Kernel> supportedKernels() {
    std::vector<Kernel> kernels{{"scalar", dotProductScalar, trainWeightsScalar, dotProductsScalar, trainSetsScalar}};
#if defined(__x86_64__) || defined(__i386__)
    kernels.push_back({"sse2", dotProductSse2, trainWeightsSse2, dotProductsSse2, trainSetsSse2});
    // The AVX2 forms may only run where the processor has those instructions; calling them
    // elsewhere would end the test with an illegal instruction.
    if (cpuHasAvx2()) kernels.push_back({"avx2", dotProductAvx2, trainWeightsAvx2, dotProductsAvx2, trainSetsAvx2});
#endif
    // The set picked at run time is checked as its own entry, so a wrong pointer in any of its
    // four members shows under the name "chosen".
    const MixerKernels& chosen = mixerKernels();
    kernels.push_back({"chosen", chosen.dotProduct, chosen.trainWeights, chosen.dotProducts, chosen.trainSets});
    return kernels;
}

// The definitions, written out element by element.
std::int32_t referenceDot(const std::vector<std::int16_t>& x, const std::vector<std::int16_t>& w) {
    // The sum is unsigned so that overflow wraps with a defined result.
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k + 1 < x.size(); k += 2) {
        // Two products of -32768 by -32768 add up to 2^31, one more than 32 bits signed can hold.
        // The sum is therefore formed in 64 bits and wrapped explicitly on the next line.
        const std::int64_t q = std::int64_t{x[k]} * w[k] + std::int64_t{x[k + 1]} * w[k + 1];
        const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(q));
        // Each pair is shifted before it is added, so each rounds down by itself: two pairs of -1
        // give -2, while shifting their total would give -1.
        sum += static_cast<std::uint32_t>(wrapped >> 8);
    }
    return static_cast<std::int32_t>(sum);
}

int clamp16(int v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

void referenceTrain(const std::vector<std::int16_t>& x, std::vector<std::int16_t>& w, int err) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        const int a = clamp16(2 * x[i]);
        // For a 16-bit error the product is at most 2^30 in magnitude, so it fits an int, and b
        // stays within -16384 to 16384. The clamps that can take effect are thus those on the
        // doubled input and on the new weight.
        const int b = (a * err) >> 16;
        const int d = clamp16(b + 1) >> 1;
        w[i] = static_cast<std::int16_t>(clamp16(w[i] + d));
    }
}

// 16-byte aligned copies, as the mixer's arrays are.
struct Aligned {
    // Eight spare elements are 16 bytes, enough to move the start up to the next 16-byte boundary.
    // An address ending in 6 moves up by 10 bytes, or five elements.
    explicit Aligned(const std::vector<std::int16_t>& v) : storage(v.size() + 8) {
        auto p = reinterpret_cast<std::uintptr_t>(storage.data());
        data = reinterpret_cast<std::int16_t*>((p + 15) & ~std::uintptr_t{15});
        std::copy(v.begin(), v.end(), data);
    }
    std::vector<std::int16_t> storage;
    // Points into storage. A plain copy of this object would still point into the source's buffer,
    // so copies are to be built from the vector instead.
    std::int16_t* data;
};

// Both vectors have the same length, a multiple of eight and at least eight; the kernels and the
// eight-wide test below rely on that.
struct VectorCase {
    std::string label;
    std::vector<std::int16_t> x, w;
};

std::vector<VectorCase> kernelCases() {
    std::vector<VectorCase> cases;
    // The fixed seed makes every call return the same cases, so a failure can be repeated from its
    // label.
    std::uint32_t r = 12345;
    auto next = [&r] {
        r = r * 1103515245u + 12345u;
        return r >> 8;
    };
    // Lengths such as 24 and 40 leave eight elements over after steps of sixteen, while 16, 48 and
    // 512 do not.
    for (int n : {8, 16, 24, 40, 48, 56, 120, 512}) {
        VectorCase c{"random" + std::to_string(n), {}, {}};
        for (int i = 0; i < n; ++i) {
            c.x.push_back(static_cast<std::int16_t>(static_cast<int>(next() & 0xFFFF) - 32768));
            c.w.push_back(static_cast<std::int16_t>(static_cast<int>(next() & 0xFFFF) - 32768));
        }
        cases.push_back(c);
        VectorCase small{"small" + std::to_string(n), {}, {}};
        for (int i = 0; i < n; ++i) {
            small.x.push_back(static_cast<std::int16_t>(static_cast<int>(next() % 4096) - 2048));
            small.w.push_back(static_cast<std::int16_t>(static_cast<int>(next() % 65536) - 32768));
        }
        cases.push_back(small);
    }
    cases.push_back({"allMinimum", std::vector<std::int16_t>(32, -32768), std::vector<std::int16_t>(32, -32768)});
    cases.push_back({"allMaximum", std::vector<std::int16_t>(32, 32767), std::vector<std::int16_t>(32, 32767)});
    VectorCase mixed{"mixedExtremes", {}, {}};
    const std::int16_t extremes[] = {-32768, 32767, -1, 1, 0, -32768, 32767, -32767};
    for (int i = 0; i < 64; ++i) {
        mixed.x.push_back(extremes[i % 8]);
        // Stepping by 3 modulo 8 visits all eight extremes in another order (1, 4, 7, 2, 5, 0, 3,
        // 6), so the inputs meet weights of other signs and sizes.
        mixed.w.push_back(extremes[(i * 3 + 1) % 8]);
    }
    cases.push_back(mixed);
    VectorCase rounding{"negativeRounding", {}, {}};
    for (int i = 0; i < 16; ++i) {
        // Every pair sums to a small negative value, from -1 down to -45, so each shifts to -1 and
        // the eight pairs give -8. Rounding toward zero would give 0.
        rounding.x.push_back(static_cast<std::int16_t>(i % 2 ? 0 : -(i + 1)));
        rounding.w.push_back(static_cast<std::int16_t>(i % 3 + 1));
    }
    cases.push_back(rounding);
    return cases;
}

TEST(MixerKernels, DotProductEqualsTheDefinition) {
    for (const VectorCase& c : kernelCases()) {
        const std::int32_t expected = referenceDot(c.x, c.w);
        Aligned x(c.x), w(c.w);
        for (const Kernel& k : supportedKernels())
            EXPECT_EQ(k.dot(x.data, w.data, static_cast<int>(c.x.size())), expected) << k.name << " " << c.label;
    }
}

TEST(MixerKernels, AllMinimumPairsWrap) {
    // Each pair sum is 2^31, which wraps to -2^31; shifted it is -2^23.
    std::vector<std::int16_t> v(8, -32768);
    // This pins the written-out definition itself: eight elements make four pairs, in total
    // -33554432. The kernels meet the same wrap in the "allMinimum" case.
    EXPECT_EQ(referenceDot(v, v), 4 * -(1 << 23));
}

TEST(MixerKernels, TrainWeightsEqualsTheDefinition) {
    // By the rule err = (4096 - p) * 7 for a coded 1, 28672 belongs to p = 0 and 7 to p = 4095;
    // -28665 is -4095 * 7. The 16-bit limits and values that are no multiple of 7 go beyond that
    // rule.
    const int errors[] = {0, 1, -1, 7, -7, 28672, -28665, 32767, -32768, 14231, -12345};
    for (const VectorCase& c : kernelCases()) {
        for (int err : errors) {
            std::vector<std::int16_t> expected = c.w;
            referenceTrain(c.x, expected, err);
            for (const Kernel& k : supportedKernels()) {
                // Training changes the weights in place, so each kernel needs a fresh copy of the
                // originals.
                Aligned x(c.x), w(c.w);
                k.train(x.data, w.data, static_cast<int>(c.x.size()), err);
                for (std::size_t i = 0; i < c.x.size(); ++i)
                    ASSERT_EQ(w.data[i], expected[i]) << k.name << " " << c.label << " err " << err << " at " << i;
            }
        }
    }
}

// The inline forms of one set of eight weights (the second layer's).
TEST(MixerKernels, EightWideFormsEqualTheDefinition) {
    const int errors[] = {0, 1, -1, 7, -7, 28672, -28665, 32767, -32768, 14231};
    for (const VectorCase& c : kernelCases()) {
        const std::vector<std::int16_t> x8(c.x.begin(), c.x.begin() + 8), w8(c.w.begin(), c.w.begin() + 8);
        Aligned x(x8), w(w8);
        EXPECT_EQ(dotProductEight(x.data, w.data), referenceDot(x8, w8)) << c.label;
        for (int err : errors) {
            std::vector<std::int16_t> expected = w8;
            referenceTrain(x8, expected, err);
            // Each error starts from the untrained weights again, as the expected values do.
            Aligned trained(w8);
            trainWeightsEight(x.data, trained.data, err);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), trained.data)) << c.label << " err " << err;
        }
    }
}

// The fused kernels against the single-set definitions, for every count of
// sets a mixer selects (and more than one call takes), widths with and
// without an 8-element tail, and a set listed twice (a selection whose
// context runs past its range can meet the next selector's set), which must
// be trained twice in order.
TEST(MixerKernels, FusedSetsEqualOneSetAtATime) {
    std::uint32_t r = 777;
    auto next = [&r] {
        r = r * 1103515245u + 12345u;
        return static_cast<std::int16_t>(static_cast<int>((r >> 8) & 0xFFFF) - 32768);
    };
    for (int n : {8, 24, 48, 64, 120, 392, 448}) {
        for (int count = 1; count <= 9; ++count) {
            SCOPED_TRACE(testing::Message() << "n " << n << " count " << count);
            std::vector<std::int16_t> xs(n);
            for (auto& v : xs) v = next();
            std::vector<std::vector<std::int16_t>> banks(count, std::vector<std::int16_t>(n));
            for (auto& bank : banks)
                for (auto& v : bank) v = next();
            // The last set repeats the first when there are at least three.
            std::vector<int> order(count);
            // With four sets the order is 0, 1, 2, 0. Bank 3 is then never selected and must come
            // out unchanged.
            for (int k = 0; k < count; ++k) order[k] = count >= 3 && k == count - 1 ? 0 : k;
            std::vector<int> errors(count);
            for (int k = 0; k < count; ++k) errors[k] = next() / (k + 1);

            std::vector<std::int32_t> expectedDots(count);
            // All dot products are taken from the untrained banks, as a mixer predicts before it
            // trains.
            for (int k = 0; k < count; ++k) expectedDots[k] = referenceDot(xs, banks[order[k]]);
            std::vector<std::vector<std::int16_t>> expectedBanks = banks;
            // A repeated set continues from its already trained weights. Saturation makes the
            // order matter: 32760 plus 10 minus 10 ends at 32757, but minus 10 plus 10 ends at
            // 32760.
            for (int k = 0; k < count; ++k) referenceTrain(xs, expectedBanks[order[k]], errors[k]);

            for (const Kernel& kernel : supportedKernels()) {
                Aligned x(xs);
                std::vector<Aligned> copies;
                copies.reserve(count);
                for (auto& bank : banks) copies.emplace_back(bank);
                std::vector<const std::int16_t*> readSets(count);
                std::vector<std::int16_t*> writeSets(count);
                // Both pointer lists name the same copies, so the dot products have to be computed
                // before the training call overwrites the weights.
                for (int k = 0; k < count; ++k) readSets[k] = writeSets[k] = copies[order[k]].data;
                std::vector<std::int32_t> dots(count);
                kernel.dots(x.data, readSets.data(), count, n, dots.data());
                EXPECT_EQ(dots, expectedDots) << kernel.name;
                kernel.trainSets(x.data, writeSets.data(), errors.data(), count, n);
                // The comparison runs over the banks and not over the order, so it includes a bank
                // that was left out.
                for (int k = 0; k < count; ++k)
                    EXPECT_TRUE(std::equal(expectedBanks[k].begin(), expectedBanks[k].end(), copies[k].data))
                        << kernel.name << " set " << k;
            }
        }
    }
}

}  // namespace
}  // namespace korvo
