// BitmapModel: the model of uncompressed raster images embedded anywhere in
// the data, 24-bit bitmaps (recognised from the 54 header bytes just coded)
// and uncompressed little-endian TIFF images with one or three samples per
// pixel (recognised from the first directory, 200 bytes after the
// signature). While the position lies inside a recognised image it predicts
// from the neighbouring pixels (left, above, above-left, above-right, two to
// the left, two rows up) through eight hashed contexts and six direct maps,
// adding 54 inputs, and returns the row length in bytes, which the predictor
// uses for its image-row path. Outside an image it adds nothing and returns 0.
//
// Runs on every bit at every level >= 1; all state persists across files, so
// an image whose declared size runs past its file keeps the model active in
// the next file.
#pragma once

#include <cstdint>

#include "model/CodingState.hpp"
#include "model/ContextMap.hpp"
#include "model/Mixer.hpp"
#include "model/image/DirectProbabilityMap.hpp"

namespace korvo {

class BitmapModel {
public:
    static constexpr int kDirectMaps = 6;
    static constexpr int kContexts = 8;
    // Added on every bit while the model is active (see mix()).
    static constexpr int kInputs = kDirectMaps + kContexts * ContextMap::kInputsPerContext;

    explicit BitmapModel(CodingState& state);
    // What the model's tables book at `level`.
    static std::int64_t bookedBytes(int level);
    // Called once per bit; returns the row length in bytes while modelling
    // an image, else 0 (and adds no input). Outside an image this is decided
    // inline at bits 1 to 7 (recognition runs at bit 0 only) and at a bit 0
    // that can start nothing: no TIFF header on the way, none just coded,
    // no bitmap header's 'B' 54 bytes back.
    int mix(Mixer& mixer) {
        if (state_.position > imageEnd_ && (state_.bitPosition != 0 || nothingToRecognise())) {
            rowBytes_ = 0;
            return 0;
        }
        return recogniseAndMix(mixer);
    }

    std::int32_t rowBytes() const { return rowBytes_; }
    std::int32_t imageEnd() const { return imageEnd_; }
    std::int32_t tiffStart() const { return tiffStart_; }

private:
    static constexpr int kBitmapHeader = 54;
    static constexpr std::uint32_t kTiffSignature = 0x49492A00u;  // "II*\0", little-endian

    bool nothingToRecognise() const {
        return tiffStart_ == 0 && state_.lastBytes != kTiffSignature && state_.byteBack(kBitmapHeader) != 'B';
    }
    // mix() past its inline test.
    int recogniseAndMix(Mixer& mixer);
    void recognise();
    void scanTiffDirectory();
    void setContexts();

    CodingState& state_;
    DirectProbabilityMap mapA_, mapB_, mapC_, mapD_, mapE_, mapF_;
    ContextMap cm_;
    std::int32_t rowBytes_ = 0;
    std::int32_t imageEnd_ = 0;
    std::int32_t tiffStart_ = 0;
};

}  // namespace korvo
