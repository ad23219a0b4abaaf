// Predictor: the one object the arithmetic coder talks to. After each coded
// bit it advances the coding state, runs the models in their fixed order,
// mixes their inputs with the main mixer (choosing the weight sets by the
// path taken: long repetition, JPEG scan, image rows or general data) and
// refines the mix with the chain of four adaptive probability maps.
//
// The tables are created at the first update, with sizes from the level;
// nothing is reset between files.
#pragma once

#include <cstdint>
#include <memory>

#include "model/AdaptiveProbabilityMap.hpp"
#include "model/CodingState.hpp"
#include "model/ContextMap.hpp"
#include "model/Mixer.hpp"
#include "model/RunContextMap.hpp"

namespace korvo {

class MatchModel;
class SparseModel;
class RecordModel;
class WordModel;
class IndirectModel;
class X86Model;
class BilevelModel;
class BitmapModel;
class JpegModel;

class Predictor {
public:
    explicit Predictor(CodingState& state);
    // What the predictor's own tables book at `level` (its order map, run
    // maps, main mixer and APM chain; each model books its own).
    static std::int64_t bookedBytes(int level);
    ~Predictor();
    Predictor(const Predictor&) = delete;
    Predictor& operator=(const Predictor&) = delete;

    // The most inputs the main mixer can receive in one bit at `level`: its
    // width.
    static int mainMixerInputs(int level);

    int p() const { return probability_; }
    // Called once after every coded bit, with lastBit already stored.
    void update();

    int streamSegmentType() const { return state_.segments.streamType(); }
    int segmentCountdown() const { return state_.segments.countdown(); }
    std::uint32_t orderHash(int k) const { return orderHash_[k]; }

private:
    void create();
    int orchestrate();

    CodingState& state_;
    int probability_ = 2048;
    bool created_ = false;

    std::uint32_t orderHash_[16] = {};
    std::unique_ptr<ContextMap> orderMap_;
    std::unique_ptr<RunContextMap> runMap1_, runMap2_, runMap3_;
    std::unique_ptr<Mixer> mainMixer_;
    std::unique_ptr<AdaptiveProbabilityMap> apmPartial_, apmOrder1_, apmHash2_, apmHash3_;
    int imageColumn_ = 0;
    std::uint32_t hash2_ = 0;  // low 16 bits of the byte hashes of the APM chain
    std::uint32_t hash3_ = 0;

    std::unique_ptr<JpegModel> jpeg_;
    std::unique_ptr<MatchModel> match_;
    std::unique_ptr<BitmapModel> bitmap_;
    std::unique_ptr<SparseModel> sparse_;
    std::unique_ptr<RecordModel> record_;
    std::unique_ptr<WordModel> word_;
    std::unique_ptr<IndirectModel> indirect_;
    std::unique_ptr<X86Model> x86_;
    std::unique_ptr<BilevelModel> bilevel_;
};

}  // namespace korvo
