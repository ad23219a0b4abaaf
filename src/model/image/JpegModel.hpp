// JpegModel: the model of baseline JPEG images embedded anywhere in the data.
// It follows the JPEG stream while it is coded: the start of an image, the
// marker segments (APPn/COM skipped, Huffman tables, baseline frame, start of
// scan, restarts, end of scan), then decodes the entropy-coded scan bit by
// bit in step with the coder, so that it knows for every bit which Huffman
// code, coefficient, block and component it belongs to. From that state 19
// contexts select bit histories in a slot table; their StateMaps feed a
// private two-layer mixer refined by two APMs, and the result enters the
// main mixer as one input. Returns non-zero while it models a scan (the
// predictor then takes its JPEG path).
//
// A hostile stream never leads outside the tables: every decoded index is
// checked and the image is dropped ("fail") on the first one out of range.
// All state persists across images and files.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/AdaptiveProbabilityMap.hpp"
#include "model/CodingState.hpp"
#include "model/Mixer.hpp"
#include "model/ModelArray.hpp"
#include "model/StateMap.hpp"
#include "model/image/JpegSlotTable.hpp"

namespace korvo {

// Where the JPEG parser is: outside any image (waiting for a start of image
// followed by an APPn marker), in an image's marker segments, or in a scan
// (from a start of scan to the next marker other than a restart).
enum class JpegParseState { kOutside = 0, kImage = 1, kScan = 2 };

class JpegModel {
public:
    // The JPEG model's own mixer and APMs end in one input of the main mixer.
    static constexpr int kInputs = 1;

    explicit JpegModel(CodingState& state);
    // What the parser's tables book (created with the model) and what the
    // prediction tables book at `level` (created when a scan first needs them).
    static std::int64_t parserBytes();
    static std::int64_t predictionBytes(int level);
    ~JpegModel();
    // Called once per bit; returns non-zero while modelling a JPEG image.
    // Outside any image this is decided inline: at bits 1 to 7 nothing
    // happens, and at bit 0 a start of image needs a 0xFF four bytes back
    // (nothing else to do while no segment is being skipped).
    int mix(Mixer& mixer) {
        if (parseState_ == JpegParseState::kOutside) {
            if (coding_.bitPosition != 0) return nextJpeg_;
            if (appSkip_ == 0 && coding_.byteBack(4) != 0xFF) return nextJpeg_ = 0;
        }
        return parseAndMix(mixer);
    }

    // Inspection, for tests.
    JpegParseState parseState() const { return parseState_; }
    std::int32_t mcuSize() const { return mcuSize_; }
    std::int32_t mcuPos() const { return mcuPos_; }
    std::int32_t mcuColumns() const { return mcuColumns_; }
    std::int32_t column() const { return column_; }
    int huffBits() const { return huffBits_; }
    int runSize() const { return runSize_; }
    std::uint32_t coefPos() const { return coefPos_; }
    int dcPred(int c) const { return dcPred_[c]; }
    bool predictionTablesCreated() const { return slots_ != nullptr; }

private:
    struct HuffEntry {
        std::int32_t min, limit, valueIndex;
    };

    // Ends the image: it is ignored until the next start of image.
    int fail() {
        parseState_ = JpegParseState::kOutside;
        return nextJpeg_;
    }
    int byteAt(std::int64_t q) const { return coding_.historyAt(q); }
    int be16(std::int64_t q) const { return byteAt(q) * 256 + byteAt(q + 1); }
    // mix() past its inline tests.
    int parseAndMix(Mixer& mixer);
    void enterImage();
    void restart();
    // Returns false when the image fails; sets `stop` when the bit ends here.
    bool setUpScan(bool& stop);
    bool decodeBit(int y, bool& toContexts);
    void createPredictionTables();
    int predict(Mixer& mixer);

    CodingState& coding_;

    // Stream and Huffman decoding state.
    JpegParseState parseState_ = JpegParseState::kOutside;
    int nextJpeg_ = 0;
    std::int32_t appSkip_ = 0;
    std::int32_t scanStart_ = 0;
    std::int32_t sosPos_ = 0;
    std::int32_t sofPos_ = 0;
    std::int32_t dhtPos_[8] = {};
    int dhtCount_ = 0;
    ModelArray<HuffEntry> huffTable_;  // [table * 16 + length - 1]
    ModelArray<std::uint8_t> huffValue_;
    ModelArray<std::int32_t> mcuComp_, mcuDcTable_, mcuAcTable_;
    ModelArray<std::int32_t> dcPred_;
    ModelArray<std::uint8_t> coefHistory_;
    std::int32_t mcuSize_ = 0;
    std::int32_t mcuColumns_ = 0;
    std::int32_t column_ = 0;
    std::uint32_t huffCode_ = 0;
    int huffBits_ = 0;
    int huffSize_ = 0;
    int runSize_ = -1;
    std::int32_t mcuPos_ = 0;
    std::int32_t dcValue_ = 0;
    std::int32_t blockSum_ = 0, blockSum1_ = 0, blockSum2_ = 0, blockSum3_ = 0;
    int runSize1_ = 0, runSize2_ = 0, runSize3_ = 0;
    std::uint32_t lastCodeHash_ = 0;
    std::uint32_t coefPos_ = 0;  // grows; masked on use

    // Prediction stage, created when it first runs.
    static constexpr int kContexts = 19;
    std::unique_ptr<JpegSlotTable> slots_;
    std::uint32_t ctxHash_[kContexts] = {};
    std::uint32_t statePtr_[kContexts] = {};  // byte offsets in the slot table
    bool statePtrSet_ = false;
    std::vector<StateMap> stateMaps_;
    std::unique_ptr<Mixer> jpegMixer_;
    std::unique_ptr<AdaptiveProbabilityMap> apm1_, apm2_;
    int phase_ = 2;
};

}  // namespace korvo
