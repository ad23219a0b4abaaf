// Cross-checks of the context maps against plain restatements of their rules:
// a slow, pointer-based context map and run map written independently of the
// optimised ones, driven side by side over data that forces bucket
// replacement, pending updates, run records of every kind and the random
// cut-back of the highest bit-history states. Every mixer input and every
// return value must agree on every bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/CodingState.hpp"
#include "model/ContextMap.hpp"
#include "model/LaggedRandom.hpp"
#include "model/Logistic.hpp"
#include "model/Mixer.hpp"
#include "model/RunContextMap.hpp"
#include "model/StateTable.hpp"
#include "model/PlainModels.hpp"
#include "model/CodingHarness.hpp"
#include "model/Predictor.hpp"
#include "model/IndirectModel.hpp"
#include "model/RecordModel.hpp"
#include "model/SparseModel.hpp"
#include "model/WordModel.hpp"
#include "model/X86Model.hpp"
#include "model/image/ImageFixtures.hpp"

namespace korvo {
namespace {

using plain::PlainContextMap;
using plain::PlainRunMap;

// Text-like phrases, random bytes and long runs (which drive bit histories
// into the states that need a random draw).
std::vector<std::uint8_t> mixedData(std::size_t n) {
    std::vector<std::uint8_t> d;
    std::uint32_t x = 12345;
    auto rnd = [&x] { return x = x * 1103515245u + 12345u, x >> 16; };
    const char* phrases[] = {"the quick brown fox ", "jumps over the lazy dog\n", "0123456789", "abcabcabd"};
    while (d.size() < n) {
        switch (rnd() % 4) {
            case 0:
                for (const char* c = phrases[rnd() % 4]; *c; ++c) d.push_back(static_cast<std::uint8_t>(*c));
                break;
            case 1:
                for (int k = static_cast<int>(rnd() % 40); k > 0; --k) d.push_back(static_cast<std::uint8_t>(rnd()));
                break;
            case 2:
                d.insert(d.end(), 50 + rnd() % 400, static_cast<std::uint8_t>(rnd() % 3 == 0 ? 0xFF : 0));
                break;
            default:
                for (int k = 0; k < 30; ++k) d.push_back(static_cast<std::uint8_t>(k % 3 == 0 ? rnd() & 7 : 'x'));
        }
    }
    d.resize(n);
    return d;
}

struct MapCase {
    const char* name;
    std::uint32_t bytes;  // table size: small ones force replacement everywhere
    int contexts;
};

class ContextMapAgainstPlainRules : public ::testing::TestWithParam<MapCase> {};

TEST_P(ContextMapAgainstPlainRules, EveryInputAndCountAgreesOnEveryBit) {
    const MapCase c = GetParam();
    CodingState state;
    state.level = 0;
    state.history.create(0);
    ContextMap map(state, c.bytes, c.contexts);
    RunContextMap runMap(state, 256);
    LaggedRandom random;
    PlainContextMap plain(state, random, c.bytes, c.contexts);
    PlainRunMap plainRun(state, 256);
    Mixer mixer(state.memory, 512, 1, 1, 0);
    std::vector<int> expected;
    std::uint32_t order[8] = {};

    const std::vector<std::uint8_t> data = mixedData(30000);
    std::int64_t bit = 0;
    for (std::uint8_t byte : data) {
        for (int i = 7; i >= 0; --i, ++bit) {
            state.lastBit = (byte >> i) & 1;
            state.advance();
            if (state.bitPosition == 0) {
                for (int k = 7; k >= 1; --k) order[k] = order[k - 1] * 257u + static_cast<std::uint32_t>(state.byteBack(1)) + 1u;
                for (int k = 0; k < c.contexts; ++k) {
                    // Orders 0..4, then contexts that stay fixed for a while.
                    const std::uint32_t h = k < 5 ? order[k] : static_cast<std::uint32_t>(state.position / (7 * k)) + k;
                    map.setContext(h);
                    plain.set(h);
                }
                runMap.setContext(order[2]);
                plainRun.set(order[2]);
            }
            expected.clear();
            const int seen = plain.mix(expected);
            const int runSeen = plainRun.mix(expected);
            ASSERT_EQ(map.mix(mixer), seen) << "bit " << bit;
            ASSERT_EQ(runMap.mix(mixer), runSeen) << "bit " << bit;
            ASSERT_EQ(mixer.inputCount(), static_cast<int>(expected.size())) << "bit " << bit;
            for (std::size_t k = 0; k < expected.size(); ++k)
                ASSERT_EQ(mixer.inputs()[k], expected[k]) << "bit " << bit << " input " << k;
            mixer.discard();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ContextMapAgainstPlainRules,
                         ::testing::Values(MapCase{"SixteenBuckets", 1024, 7}, MapCase{"OneBucket", 64, 3},
                                           MapCase{"Roomy", 1 << 18, 9}),
                         [](const auto& info) { return std::string(info.param.name); });


// A run as the driver codes it: segments of a type byte, a big-endian length
// and the payload (eight bytes more for x86 streams, as the segment countdown
// counts them), with the driver's segment type and file size for each byte.
struct Stream {
    struct Byte {
        std::uint8_t value;
        int segmentType;
        std::int32_t fileSize;
    };
    std::vector<Byte> bytes;

    void segment(int type, const std::vector<std::uint8_t>& payload, std::int32_t fileSize) {
        bytes.push_back({static_cast<std::uint8_t>(type), 0, fileSize});
        const auto n = static_cast<std::uint32_t>(payload.size() - (type == 2 ? 8 : 0));
        for (int k = 24; k >= 0; k -= 8) bytes.push_back({static_cast<std::uint8_t>(n >> k), type, fileSize});
        for (std::uint8_t b : payload) bytes.push_back({b, type, fileSize});
    }
};

std::vector<std::uint8_t> textPayload() {
    std::vector<std::uint8_t> d;
    const std::string words[] = {"Model", "the", "words", "of", "a", "Text", "and", "its", "lines", "zebra", "\xC3\xA9t\xC3\xA9"};
    std::uint32_t x = 99;
    auto rnd = [&x] { return x = x * 1103515245u + 12345u, x >> 16; };
    // A long first stretch without a line end: the word-pair contexts.
    for (int k = 0; d.size() < 1500; ++k) {
        for (char c : words[rnd() % 11]) d.push_back(static_cast<std::uint8_t>(c));
        d.push_back(k % 9 == 8 ? ',' : ' ');
    }
    for (int line = 0; line < 120; ++line) {
        for (int k = static_cast<int>(rnd() % 12); k >= 0; --k) {
            for (char c : words[rnd() % 11]) d.push_back(static_cast<std::uint8_t>(c));
            d.push_back(' ');
        }
        d.push_back('\n');
    }
    return d;
}

std::vector<std::uint8_t> x86Payload() {
    std::vector<std::uint8_t> d;
    std::uint32_t x = 7;
    auto rnd = [&x] { return x = x * 1103515245u + 12345u, x >> 16; };
    const std::vector<std::vector<std::uint8_t>> ops = {
        {0x55}, {0x89, 0xE5}, {0x8B, 0x45, 0x08}, {0x66, 0x0F, 0x8B, 0x45}, {0x67, 0x8D, 0x04}, {0xE8}, {0xC3}, {0x0F, 0x84}};
    while (d.size() < 6000) {
        const auto& op = ops[rnd() % ops.size()];
        d.insert(d.end(), op.begin(), op.end());
        if (op[0] == 0xE8 || op[0] == 0x0F)
            for (int k = 0; k < 4; ++k) d.push_back(static_cast<std::uint8_t>(k == 3 ? 0 : rnd()));
    }
    return d;
}

// Records of 300 bytes whose values recur at that distance, with a changed
// byte every 40 so that no match grows long; then a 1000-byte block repeated.
std::vector<std::uint8_t> recordsAndRepeat() {
    std::vector<std::uint8_t> d;
    for (int r = 0; r < 40; ++r)
        for (int k = 0; k < 300; ++k) d.push_back(static_cast<std::uint8_t>(k % 40 == r % 40 ? 7 + r : k & 255));
    std::uint32_t x = 5;
    std::vector<std::uint8_t> block;
    for (int k = 0; k < 1000; ++k) block.push_back(static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24));
    for (int k = 0; k < 3; ++k) d.insert(d.end(), block.begin(), block.end());
    return d;
}

TEST(PredictorAgainstPlainRules, EveryProbabilityAgreesOnEveryPath) {
    Stream run;
    run.segment(4, textPayload(), 40000);
    run.segment(2, x86Payload(), 40000);
    std::vector<std::uint8_t> mixed = recordsAndRepeat();
    for (const char* name : {"grey.jpg", "sampling-444.jpg"}) {
        const auto jpeg = testing::imageFixture(name);
        mixed.insert(mixed.end(), jpeg.begin(), jpeg.end());
    }
    const auto bitmap = testing::bitmapFile(40, 30);
    mixed.insert(mixed.end(), bitmap.begin(), bitmap.end());
    run.segment(0, mixed, 40000);
    // Any file of this size goes through the bilevel model.
    std::vector<std::uint8_t> fax(4000, 0);
    for (std::size_t k = 0; k < fax.size(); ++k)
        if (k % 216 > 100 && k % 216 < 110) fax[k] = static_cast<std::uint8_t>(0xF0 >> (k / 216 % 4));
    run.segment(0, fax, 513216);
    run.segment(4, textPayload(), 40000);

    CodingState state, mirror;
    for (CodingState* s : {&state, &mirror}) {
        s->level = 4;
        s->history.create(4);
    }
    Predictor predictor(state);
    plain::PlainPredictor reference(mirror);
    bool sawX86 = false;
    std::int64_t bit = 0;
    for (const Stream::Byte& b : run.bytes) {
        for (CodingState* s : {&state, &mirror}) {
            s->segmentType = b.segmentType;
            s->fileSize = b.fileSize;
        }
        for (int i = 7; i >= 0; --i, ++bit) {
            ASSERT_EQ(predictor.p(), reference.p()) << "bit " << bit << " (byte " << bit / 8 << ")";
            state.lastBit = mirror.lastBit = (b.value >> i) & 1;
            predictor.update();
            reference.update();
            sawX86 = sawX86 || predictor.streamSegmentType() == 2;
        }
    }
    // Every path was taken.
    EXPECT_TRUE(sawX86);
    EXPECT_GT(reference.pathBits[0], 1000) << "long repetition";
    EXPECT_GT(reference.pathBits[1], 1000) << "JPEG";
    EXPECT_GT(reference.pathBits[2], 1000) << "image rows";
}

TEST(PredictorAgainstPlainRules, TheRecordsOfTheRunAreDetected) {
    testing::ModelDriver<RecordModel> d;
    d.bytes(recordsAndRepeat());
    EXPECT_EQ(d.model->recordLength(), 300);
}


// The whole run of the predictor test, for the models alone.
Stream auditRun() {
    Stream run;
    run.segment(4, textPayload(), 40000);
    run.segment(2, x86Payload(), 40000);
    run.segment(0, recordsAndRepeat(), 40000);
    run.segment(4, textPayload(), 40000);
    return run;
}

// Drives a model and its plain restatement over the run and compares the
// context values registered at every byte boundary.
template <typename Model, typename Plain>
void compareContexts(int count, std::uint32_t (*real)(const Model&, int)) {
    const Stream run = auditRun();
    testing::ModelDriver<Model> d;
    CodingState mirror;
    mirror.level = 4;
    mirror.history.create(4);
    LaggedRandom random;
    Plain plainModel(mirror, random);
    std::vector<int> out;
    for (std::size_t n = 0; n < run.bytes.size(); ++n) {
        d.state.segmentType = mirror.segmentType = run.bytes[n].segmentType;
        for (int i = 7; i >= 0; --i) {
            const int y = (run.bytes[n].value >> i) & 1;
            d.bit(y);
            mirror.lastBit = y;
            mirror.advance();
            plainModel.mix(out);
            out.clear();
        }
        for (int k = 0; k < count; ++k)
            ASSERT_EQ(real(*d.model, k), plainModel.context(k)) << "byte " << n << " context " << k + 1;
    }
}

TEST(ModelContextsAgainstPlainRules, EveryRegisteredContextAgrees) {
    compareContexts<SparseModel, plain::PlainSparse>(16, [](const SparseModel& m, int k) { return m.context(k); });
    compareContexts<RecordModel, plain::PlainRecord>(7, [](const RecordModel& m, int k) { return m.context(k); });
    compareContexts<WordModel, plain::PlainWord>(14, [](const WordModel& m, int k) { return m.context(k); });
    compareContexts<IndirectModel, plain::PlainIndirect>(5, [](const IndirectModel& m, int k) { return m.context(k); });
    compareContexts<X86Model, plain::PlainX86>(12, [](const X86Model& m, int k) { return m.map().contextHash(k); });
}

}  // namespace
}  // namespace korvo
