#include "model/Predictor.hpp"

#include <algorithm>

#include "model/HashCombine.hpp"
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

void Predictor::create() {
    TablePaging::expectedInput = state_.fileSize;
    const std::int64_t m = std::int64_t{65536} << state_.level;
    orderMap_ = std::make_unique<ContextMap>(state_, 32 * m, kOrderContexts);
    runMap1_ = std::make_unique<RunContextMap>(state_, m);
    runMap2_ = std::make_unique<RunContextMap>(state_, m);
    runMap3_ = std::make_unique<RunContextMap>(state_, m);
    mainMixer_ = std::make_unique<Mixer>(mainMixerInputs(state_.level), 7440, 7, 128);
    apmPartial_ = std::make_unique<AdaptiveProbabilityMap>(256);
    apmOrder1_ = std::make_unique<AdaptiveProbabilityMap>(65536);
    apmHash2_ = std::make_unique<AdaptiveProbabilityMap>(65536);
    apmHash3_ = std::make_unique<AdaptiveProbabilityMap>(65536);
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
    // The contexts of the APM chain are known now: load their rows (4 MiB
    // tables, mostly out of cache) while the models run.
    apmOrder1_->prefetch(c0 + 256 * s.byteBack(1));
    apmHash2_->prefetch(static_cast<int>(static_cast<std::uint32_t>(c0) ^ hash2_));
    apmHash3_->prefetch(static_cast<int>(static_cast<std::uint32_t>(c0) ^ hash3_));
    const int p0 = orchestrate();

    const int y = s.lastBit;
    const int q = (3 * apmPartial_->refine(p0, c0, 8, y) + p0) >> 2;
    const int a2 = apmOrder1_->refine(q, c0 + 256 * s.byteBack(1), 8, y);
    const int a3 = apmHash2_->refine(q, static_cast<int>(static_cast<std::uint32_t>(c0) ^ hash2_), 8, y);
    const int a4 = apmHash3_->refine(q, static_cast<int>(static_cast<std::uint32_t>(c0) ^ hash3_), 8, y);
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

    // The segment countdown follows the type byte and length of each segment.
    if (p == 0) {
        segmentCountdown_ = static_cast<int>(static_cast<std::uint32_t>(segmentCountdown_) - 1u);
        if (segmentCountdown_ == -1) {
            streamSegmentType_ = c1;
        } else if (segmentCountdown_ == -5) {
            std::uint32_t length = (static_cast<std::uint32_t>(s.byteBack(4)) << 24) |
                                   (static_cast<std::uint32_t>(c3) << 16) | (static_cast<std::uint32_t>(c2) << 8) |
                                   static_cast<std::uint32_t>(c1);
            if (streamSegmentType_ == 2) length += 8;
            segmentCountdown_ = static_cast<int>(length);
        }
    }

    mixer.train(s.lastBit);
    mixer.add(256);

    if (!jpeg_) jpeg_ = std::make_unique<JpegModel>(s);
    const int jpegActive = jpeg_->mix(mixer);
    if (!match_) match_ = std::make_unique<MatchModel>(s);
    const int matchLength = match_->mix(mixer);
    if (!bitmap_) bitmap_ = std::make_unique<BitmapModel>(s);
    const int rowBytes = bitmap_->mix(mixer);

    if (matchLength > 400) {
        mixer.select(0, 8);
        return mixer.predict();
    }
    if (jpegActive) {
        mixer.select(1, 8);
        mixer.select(c0, 256);
        mixer.select(c1, 256);
        return mixer.predict();
    }
    if (rowBytes > 0) {
        if (++imageColumn_ == 24) imageColumn_ = 0;
        mixer.select(2, 8);
        mixer.select(imageColumn_, 24);
        mixer.select((s.byteBack(static_cast<std::uint32_t>(rowBytes)) + c3) >> 4, 32);
        mixer.select(c0, 256);
        return mixer.predict();
    }

    if (p == 0) {
        for (int k = 15; k >= 1; --k) orderHash_[k] = orderHash_[k - 1] * 257u + static_cast<std::uint32_t>(c1) + 1u;
        for (int k = 0; k <= 6; ++k) orderMap_->setContext(orderHash_[k]);
        runMap1_->setContext(orderHash_[7]);
        orderMap_->setContext(orderHash_[8]);
        runMap2_->setContext(orderHash_[10]);
        runMap3_->setContext(orderHash_[12]);
        orderMap_->setContext(orderHash_[14]);
    }
    const int order = std::min(orderMap_->mix(mixer), 7);
    runMap1_->mix(mixer);
    runMap2_->mix(mixer);
    runMap3_->mix(mixer);

    if (s.level >= 4) {
        if (!sparse_) sparse_ = std::make_unique<SparseModel>(s);
        sparse_->mix(mixer);
        if (!record_) record_ = std::make_unique<RecordModel>(s);
        record_->mix(mixer);
        if (!word_) word_ = std::make_unique<WordModel>(s);
        word_->mix(mixer);
        if (!indirect_) indirect_ = std::make_unique<IndirectModel>(s);
        indirect_->mix(mixer);
        if (streamSegmentType_ == 2) {
            if (!x86_) x86_ = std::make_unique<X86Model>(s);
            x86_->mix(mixer);
        }
        if (s.fileSize == kBilevelFileSize) {
            if (!bilevel_) bilevel_ = std::make_unique<BilevelModel>(s);
            bilevel_->mix(mixer);
        }
    }

    const std::uint32_t c4 = s.lastBytes;
    mixer.select(order + 8 * static_cast<int>((c4 >> 5) & 7) + 64 * (c1 == c2) + 128 * (streamSegmentType_ == 2), 256);
    mixer.select(c1 * 8 + (p < 2 ? c2 >> 6 : c0 >> (p - 2)), 2048);
    mixer.select((c2 >> 3) + (c1 & 0xE0), 256);
    mixer.select((c1 >> 6) + 4 * c0, 1024);
    mixer.select((c1 >> 5) + (c3 & 0xC0) + 8 * (c2 >> 5), 256);
    int t;
    if (p == 0) {
        t = c3;
    } else if (p == 1) {
        t = (c0 << 7) + (c3 >> 1);
    } else {
        t = c0 << (8 - p);
    }
    mixer.select((t & 0xC0) + (c1 >> 5) + 8 * (c2 >> 5) + 256 * std::min(p, 5), 1536);
    mixer.select(256 * p + (((c0 << (8 - p)) + (c1 >> p)) & 0xFF), 2048);
    return mixer.predict();
}

}  // namespace korvo
