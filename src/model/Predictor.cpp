#include "model/Predictor.hpp"

#include <algorithm>

#include "model/HashCombine.hpp"
#include "model/LevelTable.hpp"
#include "model/IndirectModel.hpp"
#include "model/MatchModel.hpp"
#include "model/RecordModel.hpp"
#include "model/SparseModel.hpp"
#include "model/WordModel.hpp"
#include "model/X86Model.hpp"
#include "model/image/BilevelModel.hpp"
#include "model/image/BitmapModel.hpp"
#include "model/image/JpegModel.hpp"

namespace korvo {

namespace {
constexpr std::int32_t kBilevelFileSize = 513216;
constexpr int kOrderContexts = 9;
constexpr int kBias = 1;
constexpr int kMainWeightSets = 7440;  // the largest path's ranges, 7424, and a little more
constexpr int kSelectors = 7;
constexpr int kApmRate = 8;
constexpr int kLongMatch = 400;  // a match longer than this takes the long-repetition path
}

int Predictor::mainMixerInputs(int level) {
    // Every path adds the bias and the JPEG and match models' inputs. The
    // bitmap model adds its inputs whenever it is active, and it can be
    // active on the general path too (at the first byte of a run, and for an
    // image header that gives a row length of 0 or less); the general path
    // adds the order map's and run maps' inputs, and at level 4 and above
    // every model of that level, the x86 and bilevel models included.
    int general = kOrderContexts * ContextMap::kInputsPerContext + 3 * RunContextMap::kInputs;
    if (level >= 4) {
        general += SparseModel::kInputs + RecordModel::kInputs + WordModel::kInputs + IndirectModel::kInputs +
                   X86Model::kInputs + BilevelModel::kInputs;
    }
    return kBias + JpegModel::kInputs + MatchModel::kInputs + BitmapModel::kInputs + general;
}

Predictor::Predictor(CodingState& state)
    : state_(state), hash2_(hashCombine(0, 0) & 0xFFFFu), hash3_(hashCombine(0, 0, 0) & 0xFFFFu) {}

Predictor::~Predictor() = default;

std::int64_t Predictor::bookedBytes(int level) {
    const LevelSizes z = levelSizes(level);
    return ContextMap::bookedBytes(z.orderMapBytes, kOrderContexts) + 3 * RunContextMap::bookedBytes(z.runMapBytes) +
           Mixer::bookedBytes(mainMixerInputs(level), kMainWeightSets, kSelectors) +
           AdaptiveProbabilityMap::bookedBytes(256) + 3 * AdaptiveProbabilityMap::bookedBytes(65536);
}

void Predictor::create() {
    CodingState& s = state_;
    s.memory.expectedInput = s.expectedInput();
    const LevelSizes sizes = levelSizes(s.level);
    // Creating a table maps it and touches nothing, so every model that runs
    // on every bit is created here; the x86 and bilevel models and the JPEG
    // model's prediction tables wait for data of their kind.
    jpeg_ = std::make_unique<JpegModel>(s);
    match_ = std::make_unique<MatchModel>(s);
    bitmap_ = std::make_unique<BitmapModel>(s);
    orderMap_ = std::make_unique<ContextMap>(s, sizes.orderMapBytes, kOrderContexts);
    runMap1_ = std::make_unique<RunContextMap>(s, sizes.runMapBytes);
    runMap2_ = std::make_unique<RunContextMap>(s, sizes.runMapBytes);
    runMap3_ = std::make_unique<RunContextMap>(s, sizes.runMapBytes);
    if (sizes.generalModels) {
        sparse_ = std::make_unique<SparseModel>(s);
        record_ = std::make_unique<RecordModel>(s);
        word_ = std::make_unique<WordModel>(s);
        indirect_ = std::make_unique<IndirectModel>(s);
    }
    mainMixer_ = std::make_unique<Mixer>(s.memory, mainMixerInputs(s.level), kMainWeightSets, kSelectors, 128);
    apmPartial_ = std::make_unique<AdaptiveProbabilityMap>(s.memory, 256);
    apmOrder1_ = std::make_unique<AdaptiveProbabilityMap>(s.memory, 65536);
    apmHash2_ = std::make_unique<AdaptiveProbabilityMap>(s.memory, 65536);
    apmHash3_ = std::make_unique<AdaptiveProbabilityMap>(s.memory, 65536);
    created_ = true;
}

void Predictor::update() {
    if (!created_) create();
    CodingState& s = state_;
    s.advance();
    const int c0 = s.partialByte;
    if (s.bitPosition == 0) {
        const auto c1 = static_cast<std::uint32_t>(s.byteBack(1));
        const auto c2 = static_cast<std::uint32_t>(s.byteBack(2));
        const auto c3 = static_cast<std::uint32_t>(s.byteBack(3));
        hash2_ = hashCombine(c1, c2) & 0xFFFFu;
        hash3_ = hashCombine(c1, c2, c3) & 0xFFFFu;
    }
    using Row = AdaptiveProbabilityMap::Row;
    const Row order1 = AdaptiveProbabilityMap::row(c0 + 256 * s.byteBack(1));
    const Row byHash2 = AdaptiveProbabilityMap::row(static_cast<int>(static_cast<std::uint32_t>(c0) ^ hash2_));
    const Row byHash3 = AdaptiveProbabilityMap::row(static_cast<int>(static_cast<std::uint32_t>(c0) ^ hash3_));
    // The contexts of the APM chain are known now: load their rows (4 MiB
    // tables, mostly out of cache) while the models run.
    apmOrder1_->prefetch(order1);
    apmHash2_->prefetch(byHash2);
    apmHash3_->prefetch(byHash3);
    const int p0 = orchestrate();

    // The APM chain: the mix refined by the partial byte, then by the last
    // byte and by hashes of the last two and three bytes, averaged.
    const int y = s.lastBit;
    const int q = (3 * apmPartial_->refine(p0, c0, kApmRate, y) + p0) >> 2;
    const int sq = logit(q);
    const int a2 = apmOrder1_->refineLogit(sq, order1, kApmRate, y);
    const int a3 = apmHash2_->refineLogit(sq, byHash2, kApmRate, y);
    const int a4 = apmHash3_->refineLogit(sq, byHash3, kApmRate, y);
    probability_ = (a2 + a4 + 2 * a3 + 2) >> 2;
}

int Predictor::orchestrate() {
    CodingState& s = state_;
    const int p = s.bitPosition;
    const int c0 = s.partialByte;
    const int c1 = s.byteBack(1);
    const int c2 = s.byteBack(2);
    const int c3 = s.byteBack(3);
    Mixer& mixer = *mainMixer_;

    if (p == 0) s.segments.onByte(s.lastBytes);
    const bool x86Stream = s.segments.streamType() == segmentCode(SegmentType::X86);

    mixer.train(s.lastBit);
    mixer.add(256);  // the bias, always input 0

    const int jpegActive = jpeg_->mix(mixer);
    const int matchLength = match_->mix(mixer);
    const int rowBytes = bitmap_->mix(mixer);

    // Each path lays its selectors' ranges out from weight set 0, so the
    // special paths share the bank with the first selectors of the general
    // path.
    if (matchLength > kLongMatch) {
        // A long repetition: one weight set, the match model decides.
        mixer.select(0, 8);
        return mixer.predict();
    }
    if (jpegActive) {
        // A JPEG scan: its one input weighed by the partial byte and the
        // last byte.
        mixer.select(1, 8);
        mixer.select(c0, 256);
        mixer.select(c1, 256);
        return mixer.predict();
    }
    if (rowBytes > 0) {
        // Image rows: by the bit's place among the 24 bits of a pixel, the
        // pixel above and three bytes back, and the partial byte.
        if (++imageColumn_ == 24) imageColumn_ = 0;
        mixer.select(2, 8);
        mixer.select(imageColumn_, 24);
        mixer.select((s.byteBack(static_cast<std::uint32_t>(rowBytes)) + c3) >> 4, 32);
        mixer.select(c0, 256);
        return mixer.predict();
    }

    // General data. At bit 0 every model registers its contexts before any
    // map looks one up, so that the byte's bucket loads (one per context, a
    // prefetch each) overlap across all the models instead of following
    // each model's own lookups.
    const bool allModels = s.level >= 4;  // levels 4 and above run every model
    if (x86Stream && allModels && !x86_) x86_ = std::make_unique<X86Model>(s);
    const bool bilevel = allModels && s.fileSize == kBilevelFileSize;
    if (bilevel && !bilevel_) bilevel_ = std::make_unique<BilevelModel>(s);
    if (p == 0) {
        for (int k = 15; k >= 1; --k) orderHash_[k] = orderHash_[k - 1] * 257u + static_cast<std::uint32_t>(c1) + 1u;
        for (int k = 0; k <= 6; ++k) orderMap_->setContext(orderHash_[k]);
        orderMap_->setContext(orderHash_[8]);
        orderMap_->setContext(orderHash_[14]);
        if (allModels) {
            sparse_->setContexts();
            record_->setContexts();
            word_->setContexts();
            indirect_->setContexts();
            if (x86Stream) x86_->setContexts();
        }
        runMap1_->setContext(orderHash_[7]);
        runMap2_->setContext(orderHash_[10]);
        runMap3_->setContext(orderHash_[12]);
    }
    const int order = std::min(orderMap_->mix(mixer), 7);
    std::int16_t* const runInputs = mixer.nextInputs();
    runInputs[0] = static_cast<std::int16_t>(runMap1_->input(p, c0));
    runInputs[1] = static_cast<std::int16_t>(runMap2_->input(p, c0));
    runInputs[2] = static_cast<std::int16_t>(runMap3_->input(p, c0));
    mixer.added(3);

    if (allModels) {
        sparse_->mix(mixer);
        record_->mix(mixer);
        word_->mix(mixer);
        indirect_->mix(mixer);
        if (x86Stream) x86_->mix(mixer);
        if (bilevel) bilevel_->mix(mixer);
    }

    const std::uint32_t last4 = s.lastBytes;
    // 1: how many orders know the context, the top bits of the last byte,
    //    whether the last two bytes repeat, and whether this is x86 code.
    mixer.select(order + 8 * static_cast<int>((last4 >> 5) & 7) + 64 * (c1 == c2) + 128 * x86Stream, 256);
    // 2: the last byte and the two bits coded before this one (at bits 0
    //    and 1, the top bits of the byte before).
    mixer.select(c1 * 8 + (p < 2 ? c2 >> 6 : c0 >> (p - 2)), 2048);
    // 3: the top bits of the last two bytes.
    mixer.select((c2 >> 3) + (c1 & 0xE0), 256);
    // 4: the partial byte and the top two bits of the last byte.
    mixer.select((c1 >> 6) + 4 * c0, 1024);
    // 5: the top bits of the last three bytes.
    mixer.select((c1 >> 5) + (c3 & 0xC0) + 8 * (c2 >> 5), 256);
    // 6: the two bits coded before this one (or what stands in for them at
    //    bits 0 and 1), the top bits of the last two bytes, the bit position.
    int t;
    if (p == 0) {
        t = c3;
    } else if (p == 1) {
        t = (c0 << 7) + (c3 >> 1);
    } else {
        t = c0 << (8 - p);
    }
    mixer.select((t & 0xC0) + (c1 >> 5) + 8 * (c2 >> 5) + 256 * std::min(p, 5), 1536);
    // 7: the bit position and the last eight bits coded, across the byte
    //    boundary.
    mixer.select(256 * p + (((c0 << (8 - p)) + (c1 >> p)) & 0xFF), 2048);
    return mixer.predict();
}

}  // namespace korvo
