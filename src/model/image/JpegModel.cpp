/*
 * Follows a baseline JPEG through its markers, decodes its Huffman codes one bit behind the coder,
 * and predicts the next bit from what the decoder knows. parseAndMix() notes where the table,
 * frame and scan headers lie; setUpScan() turns them into code tables and a block layout when the
 * scan begins. From then on decodeBit() takes in the last bit, and predict() hashes the partial
 * code with position and coefficient history, mixes the results in a private mixer and passes one
 * input on. Decoding must precede prediction, since the contexts describe the state after the last
 * bit.
 */
#include "model/LevelTable.hpp"
#include "model/image/JpegModel.hpp"

#include <algorithm>

#include "model/HashCombine.hpp"
#include "model/ImageNotice.hpp"
#include "model/Logistic.hpp"
#include "model/StateTable.hpp"
#include "platform/ByteOrder.hpp"

namespace korvo {

namespace {

// Tables 0 to 3 are for DC coefficients and 4 to 7 for AC.
constexpr int kHuffTables = 8;
// The most blocks one MCU may hold here. At 64 coefficients each, mcuPos_ stays below 640 while a
// code is read.
constexpr int kMaxBlocks = 10;
// The coefficient history is a ring of 131072 bytes, one per coefficient, or 2048 blocks.
constexpr std::uint32_t kHistoryMask = 0x1FFFF;

// Column and row of each zigzag position.
constexpr std::uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                      12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                      35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                      58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr bool isRestart(int b) { return (b & 0xF8) == 0xD0; }

}  // namespace

JpegModel::JpegModel(CodingState& state)
    : coding_(state),
      huffTable_(state.memory, kHuffTables * 16),
      huffValue_(state.memory, kHuffTables * 256),
      mcuComp_(state.memory, kMaxBlocks),
      mcuDcTable_(state.memory, kMaxBlocks),
      mcuAcTable_(state.memory, kMaxBlocks),
      dcPred_(state.memory, 4),
      coefHistory_(state.memory, kHistoryMask + 1) {}

std::int64_t JpegModel::parserBytes() {
    return kHuffTables * 16 * std::int64_t{sizeof(HuffEntry)} + kHuffTables * 256 + 3 * 4 * kMaxBlocks + 4 * 4 +
           std::int64_t{kHistoryMask} + 1;
}

// The mixer, map and slot sizes repeat those in createPredictionTables() and have to change with
// them.
std::int64_t JpegModel::predictionBytes(int level) {
    return JpegSlotTable::kSlotBytes * levelSizes(level).jpegSlots + kContexts * 512 + Mixer::bookedBytes(32, 800, 4) +
           AdaptiveProbabilityMap::bookedBytes(1024) + AdaptiveProbabilityMap::bookedBytes(65536);
}

JpegModel::~JpegModel() = default;

// Clears the parser and decoder but leaves the prediction tables, so what was learned from earlier
// images carries over.
void JpegModel::enterImage() {
    parseState_ = JpegParseState::kImage;
    scanStart_ = sosPos_ = sofPos_ = 0;
    dhtCount_ = 0;
    appSkip_ = 0;
    mcuSize_ = mcuPos_ = 0;
    coefPos_ = 0;
    huffCode_ = 0;
    huffBits_ = huffSize_ = 0;
    // An empty entry has limit 0, which no code is below. A table the image does not define
    // therefore matches nothing, and decodeBit() gives up at the 17th bit.
    for (int i = 0; i < kHuffTables * 16; ++i) huffTable_[i] = HuffEntry{0, 0, 0};
    for (int c = 0; c < 4; ++c) dcPred_[c] = 0;
    runSize_ = -1;
}

// DC values are coded as differences, and a restart marker sets their base back to zero. coefPos_
// is kept: if the marker cut a block short, it is not a multiple of 64 and the next DC coefficient
// fails the image.
void JpegModel::restart() {
    runSize_ = -1;
    mcuPos_ = 0;
    huffCode_ = 0;
    huffBits_ = huffSize_ = 0;
    for (int c = 0; c < 4; ++c) dcPred_[c] = 0;
}

// Runs once the whole scan header is in the history. Returns false when the headers do not fit
// what the decoder handles; stop is set when the scan should be left undecoded.
bool JpegModel::setUpScan(bool& stop) {
    const std::int32_t pos = coding_.position;
    if (dhtCount_ == 0) return false;

    for (int d = 0; d < dhtCount_; ++d) {
        const std::int64_t h = dhtPos_[d];
        std::int64_t p = h + 4;
        // h is the marker's 0xFF and the length field counts itself, so the segment ends at h + 2
        // + length. One segment may hold several tables.
        const std::int64_t end = h + 4 + be16(h + 2) - 2;
        for (int k = 0; k < 9 && end < pos && end < p + 2100; ++k) {
            const int c = byteAt(p);
            if ((c >> 4) > 1 || (c & 15) > 3) break;
            // The high digit is the class, 0 for DC and 1 for AC, and the low digit the table
            // number: 0x11 gives table 5.
            const int t = (c & 15) + 4 * (c >> 4);
            for (int i = 0; i < 256; ++i) huffValue_[std::size_t(t) * 256 + i] = static_cast<std::uint8_t>(byteAt(p + 17 + i));
            std::int32_t code = 0;
            std::int32_t v = t * 256;
            for (int l = 1; l <= 16; ++l) {
                const int n = byteAt(p + l);
                // Codes of one length are consecutive, and the next length starts at twice the
                // end. Counts of 0, 2, 1 for lengths 1 to 3 give no 1-bit code, then 00 and 01,
                // then code = (0 + 2) * 2 = 4, which is 100.
                huffTable_[std::size_t(t) * 16 + l - 1] = HuffEntry{code, code + n, v};
                v += n;
                code = (code + n) * 2;
            }
            // One byte of class and number, sixteen counts, then as many values as the counts add
            // up to.
            p += 17 + (v - t * 256);
            if (v < 0 || v > 2047) return false;
            if (p >= end) break;
        }
        // The tables must fill the segment exactly. This also rejects a segment for which the loop
        // did not run.
        if (p != end) return false;
    }

    huffCode_ = 0;
    huffBits_ = huffSize_ = 0;
    runSize_ = -1;
    if (sofPos_ == 0) {
        // No baseline frame (a progressive image, say): the scan is followed
        // but never decoded.
        stop = true;
        return true;
    }

    // The scan header lists pairs of component id and table numbers, the frame header triples of
    // id, sampling factors and quantisation table. The ids join the two.
    const int ns = byteAt(std::int64_t{sosPos_} + 4);
    const int nf = byteAt(std::int64_t{sofPos_} + 9);
    if (ns > 4 || nf > 4 || ns == 0) return false;
    int blocks = 0;
    int largestH = 0;
    for (int i = 0; i < ns; ++i) {
        const int id = byteAt(std::int64_t{sosPos_} + 5 + 2 * i);
        const int tables = byteAt(std::int64_t{sosPos_} + 6 + 2 * i);
        for (int j = 0; j < nf; ++j) {
            if (byteAt(std::int64_t{sofPos_} + 10 + 3 * j) != id) continue;
            const int sampling = byteAt(std::int64_t{sofPos_} + 11 + 3 * j);
            const int hs = sampling >> 4;
            const int vs = sampling & 15;
            largestH = std::max(largestH, hs);
            const int n = hs * vs;
            if (n == 0 || blocks + n > kMaxBlocks) return false;
            // Each block is written before its table numbers are checked.
            for (int b = 0; b < n; ++b) {
                // The component's index in the scan is stored, not its id, so it stays below 4 and
                // can index dcPred_.
                mcuComp_[blocks] = i;
                mcuDcTable_[blocks] = tables >> 4;
                mcuAcTable_[blocks] = tables & 15;
                ++blocks;
                if ((tables >> 4) > 3 || (tables & 15) > 3) return false;
            }
        }
    }
    if (largestH == 0 || largestH > 10) return false;
    const int width = be16(std::int64_t{sofPos_} + 7);
    const int height = be16(std::int64_t{sofPos_} + 5);
    reportImage(coding_, ImageKind::Jpeg, width, height);
    // Rounds up to whole MCUs: a width of 1000 with largestH 2 gives 999 / 16 + 1 = 63.
    mcuColumns_ = (width - 1) / (8 * largestH) + 1;
    if (mcuColumns_ < 1) return false;
    column_ = 0;
    // A non-zero size is what lets parseAndMix() start decoding. Sampling of 2x2, 1x1 and 1x1
    // gives 6 blocks and a size of 384.
    mcuSize_ = 64 * blocks;
    return true;
}

// Decodes the bit y into the code being read. Returns false when the image
// fails; sets toContexts when the code is still incomplete.
bool JpegModel::decodeBit(int y, bool& toContexts) {
    if (huffBits_ > 32) return false;
    ++huffBits_;
    huffCode_ = huffCode_ * 2u + static_cast<std::uint32_t>(y);

    // runSize_ is -1 until the Huffman code is recognised. After that, its low four bits say how
    // many extra bits follow in the same huffCode_.
    if (runSize_ < 0) {
        const int ac = (mcuPos_ & 63) != 0;
        if (huffBits_ > 16) return false;
        if (mcuPos_ < 0 || (mcuPos_ & ~63) > 639) return false;
        const int block = mcuPos_ >> 6;
        const int table = ac ? mcuAcTable_[block] : mcuDcTable_[block];
        if (table < 0 || table > 3) return false;
        const HuffEntry e = huffTable_[std::size_t(table + 4 * ac) * 16 + std::size_t(huffBits_ - 1)];
        if (e.limit < e.min || e.valueIndex > 2047) return false;
        const auto code = static_cast<std::int32_t>(huffCode_);  // below 2^16 here
        // The code is tried against the range of its current length. With the counts 0, 2, 1, the
        // bits 100 are 4, within [4, 5), and select the third value of the table.
        if (code < e.limit) {
            if (code < e.min) return false;
            const std::int32_t index = e.valueIndex + code - e.min;
            if (index < 0 || index > 2047) return false;
            runSize_ = huffValue_[index];
            huffSize_ = huffBits_;
        }
        if (runSize_ < 0) {
            toContexts = true;
            return true;
        }
    }

    const int s = runSize_ & 15;
    if (huffSize_ + s != huffBits_) return true;

    // The coefficient is complete.
    lastCodeHash_ = hashCombine(huffCode_, static_cast<std::uint32_t>(huffBits_));
    // The last three symbols are kept as contexts for predict().
    runSize3_ = runSize2_;
    runSize2_ = runSize1_;
    runSize1_ = runSize_;
    if ((mcuPos_ & 63) == 0) {
        if (runSize_ > 11) return false;
        const std::uint32_t mask = (1u << runSize_) - 1u;
        std::uint32_t x = huffCode_ & mask;
        // A leading 0 marks a negative difference: size 3 with bits 010 gives 2 + 1 - 8 = -5. The
        // unsigned wrap cancels in the addition to dcPred_.
        if (runSize_ > 0 && ((x >> (runSize_ - 1)) & 1u) == 0) x += 1u - (1u << runSize_);
        ++mcuPos_;
        if (mcuPos_ < 0 || (mcuPos_ & ~63) > 639) return false;
        const int c = mcuComp_[mcuPos_ >> 6];
        if (c < 0 || c > 3) return false;
        dcValue_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(dcPred_[c]) + x);
        dcPred_[c] = dcValue_;
        if ((coefPos_ & 63) != 0) return false;
        // Scales the DC value to one byte with zero in the middle: 0 is stored as 127.
        coefHistory_[coefPos_++ & kHistoryMask] = static_cast<std::uint8_t>(wrapAdd(dcValue_, 1023) >> 3);
        blockSum3_ = blockSum2_;
        blockSum2_ = blockSum1_;
        blockSum1_ = blockSum_;
        // Starts the new block's sum of coefficient sizes with the DC size; AC sizes are added as
        // they are decoded.
        blockSum_ = runSize_;
    } else if (runSize_ == 0) {
        // End of block: the rest of the block is zero.
        mcuPos_ = (mcuPos_ + 63) & ~63;
        if (mcuPos_ < 0 || mcuPos_ > mcuSize_ || mcuPos_ > 640) return false;
        while ((coefPos_ & 63) != 0) coefHistory_[coefPos_++ & kHistoryMask] = 0;
    } else {
        if (s > 10) return false;
        const int r = runSize_ >> 4;
        // The zeros and the coefficient after them must stay in this block: from index 60 a run of
        // 3 is accepted, a run of 4 is not.
        if (((mcuPos_ + r) >> 6) != (mcuPos_ >> 6)) return false;
        mcuPos_ += r + 1;
        // Each skipped zero records how much of the run remains and the size that ends it: run 2,
        // size 3 stores 0x23, then 0x13. One byte per coefficient keeps the history aligned with
        // the blocks.
        for (int k = r; k >= 1; --k) coefHistory_[coefPos_++ & kHistoryMask] = static_cast<std::uint8_t>((k << 4) | s);
        // The first two extra bits, of which the first gives the sign. For size 3 the shift leaves
        // the upper two of the three bits.
        const int t = static_cast<int>(((huffCode_ << 2) >> s) & 3u);
        coefHistory_[coefPos_++ & kHistoryMask] = static_cast<std::uint8_t>((s << 4) | 0x0C | t);
        blockSum_ += s;
    }
    if (mcuPos_ < 0 || mcuPos_ > mcuSize_) return false;
    if (mcuPos_ >= mcuSize_) {
        ++column_;
        mcuPos_ = 0;
        if (column_ == mcuColumns_) column_ = 0;
    }
    huffBits_ = huffSize_ = 0;
    huffCode_ = 0;
    runSize_ = -1;
    return true;
}

int JpegModel::parseAndMix(Mixer& mixer) {
    const CodingState& s = coding_;
    const int bitPos = s.bitPosition;
    const std::int32_t pos = s.position;

    if (bitPos == 0) {
        // Fixed for the whole byte, and returned on the paths that make no prediction.
        nextJpeg_ = parseState_ == JpegParseState::kScan;
        if (appSkip_ > 0) --appSkip_;
    }
    if (parseState_ == JpegParseState::kOutside && bitPos != 0) return nextJpeg_;
    if (appSkip_ > 0) return nextJpeg_;

    if (bitPos == 0) {
        const int b1 = s.byteBack(1), b2 = s.byteBack(2), b3 = s.byteBack(3), b4 = s.byteBack(4);
        if (parseState_ == JpegParseState::kOutside) {
            // Start of image followed by an APPn marker.
            if (b4 == 0xFF && b3 == 0xD8 && b2 == 0xFF && (b1 & 0xF0) == 0xE0) {
                enterImage();
            } else {
                return nextJpeg_;
            }
        }
        // Inside a scan, 0xFF 00 is a stuffed data byte and a restart marker continues the scan;
        // another code after 0xFF ends it.
        if (scanStart_ != 0 && b2 == 0xFF && b1 != 0 && !isRestart(b1)) {
            parseState_ = JpegParseState::kOutside;  // end of scan
            return nextJpeg_;
        }
        // Skipping application and comment segments keeps markers inside them, such as those of an
        // embedded thumbnail, from being taken for the image's own. A length of 16 resumes the
        // parser 18 bytes later, just as the next marker's 0xFF is four back.
        if (scanStart_ == 0 && appSkip_ == 0 && b4 == 0xFF && ((b3 & 0xF0) == 0xE0 || b3 == 0xFE)) {
            // The segment and the four header bytes of the next marker.
            appSkip_ = b2 * 256 + b1 + 2;
        }
        if (s.byteBack(5) == 0xFF && b4 == 0xDA) {
            const int length = b3 * 256 + b2;
            const int n = b1;
            // The length must agree with the component count: three components need 12, and the
            // scan data then starts 9 bytes after pos.
            if (length == 2 * n + 6 && n >= 1 && n <= 4) {
                sosPos_ = pos - 5;
                scanStart_ = sosPos_ + 2 + length;
                parseState_ = JpegParseState::kScan;
            }
        }
        if (b4 == 0xFF && b3 == 0xC4 && dhtCount_ < 8) dhtPos_[dhtCount_++] = pos - 4;
        if (b4 == 0xFF && b3 == 0xC0) sofPos_ = pos - 4;
        // The marker's 0xFF has already been decoded as data, before the byte after it was known;
        // restart() discards what it left in the code.
        if (b2 == 0xFF && isRestart(b1)) restart();
    }

    // At bit 1 lastBit is the first bit of the scan data, so the tables are ready just in time for
    // the decoder below to take it.
    if (pos == scanStart_ && bitPos == 1) {
        bool stop = false;
        if (!setUpScan(stop)) return fail();
        if (stop) return nextJpeg_;
    }

    // Bits of the byte after a 0xFF (the stuffed zero or a marker code) are
    // not part of the entropy-coded data.
    const int before = bitPos == 0 ? s.byteBack(2) : s.byteBack(1);
    // At bit 0 the last bit belongs to the byte just completed, hence the different distance used
    // for before. mcuSize_ is 0 until a scan has been set up.
    if (mcuSize_ != 0 && before != 0xFF) {
        bool toContexts = false;
        if (!decodeBit(s.lastBit, toContexts)) return fail();
        if (toContexts) return predict(mixer);
    }

    if (parseState_ == JpegParseState::kOutside || scanStart_ == 0) return nextJpeg_;
    return predict(mixer);
}

// Called by the first prediction, so data without a JPEG scan does not allocate these tables.
void JpegModel::createPredictionTables() {
    ModelMemory& memory = coding_.memory;
    slots_ = std::make_unique<JpegSlotTable>(memory, levelSizes(coding_.level).jpegSlots);
    stateMaps_.reserve(kContexts);
    for (int i = 0; i < kContexts; ++i) stateMaps_.emplace_back(memory);
    jpegMixer_ = std::make_unique<Mixer>(memory, 32, 800, 4, 0);
    apm1_ = std::make_unique<AdaptiveProbabilityMap>(memory, 1024);
    apm2_ = std::make_unique<AdaptiveProbabilityMap>(memory, 65536);
}

int JpegModel::predict(Mixer& mixer) {
    if (!slots_) createPredictionTables();
    const int y = coding_.lastBit;
    JpegSlotTable& table = *slots_;
    Mixer& m = *jpegMixer_;

    // The states used for the last bit must learn it before statePtr_ moves on. Before the first
    // prediction there are no pointers to follow.
    if (statePtrSet_) {
        for (int i = 0; i < kContexts; ++i) table[statePtr_[i]] = static_cast<std::uint8_t>(nextState(table[statePtr_[i]], y));
    }
    m.train(y);
    // One table lookup serves up to three bits of a code. A new code starts a new lookup even if
    // the last group was not used up.
    if (++phase_ > 2 || huffBits_ == 0) phase_ = 0;

    // mcuPos stays within the ten blocks by the decoder's checks; the block
    // test only guards the array read.
    const int block = mcuPos_ >> 6;
    const int comp = block >= 0 && block < kMaxBlocks ? mcuComp_[block] : -1;
    const int zz = mcuPos_ & 63;
    const int coef = static_cast<int>(static_cast<std::uint32_t>(comp) << 6) | zz;
    if (comp < 0 || coef < 0 || coef > 255) {
        parseState_ = JpegParseState::kOutside;
        // The mixer's pending inputs and selections are those added to it
        // for the coming bit; training has just cleared them, so this drops
        // nothing. The second layer is not touched: it keeps the inputs of
        // the last prediction and trains them at the next one, as on any
        // pause between images.
        m.discard();
        return nextJpeg_;
    }

    // The leading 1 marks the length, so that 10 and 010 stay distinct: they become 6 and 10.
    const std::uint32_t hc = (1u << huffBits_) | huffCode_;
    if (phase_ == 0) {
        auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
        auto history = [this](std::uint32_t k) { return std::uint32_t{coefHistory_[(coefPos_ - k) & kHistoryMask]}; };
        // Quarter blocks, with the first block set apart by 128: position 70 gives 4, position 6
        // gives 128.
        const std::int32_t x = (mcuPos_ < 64 ? 128 : 0) + (mcuPos_ >> 4);
        const std::uint32_t zu = kZigzag[zz] & 7u;
        const std::uint32_t zv = kZigzag[zz] >> 3;
        const auto ucoef = u(coef);
        const auto ucomp = u(comp);
        std::uint32_t* h = ctxHash_;
        h[0] = hashCombine(1, hc, u(mcuPos_ >> 2), u(std::min(zz, 3)));
        // One MCU back in the history is the same coefficient of the previous MCU; the next
        // context goes back a full row of MCUs.
        h[1] = hashCombine(2, hc, u(x >> 4), history(u(mcuSize_)));
        h[2] = hashCombine(3, hc, u(x >> 4), history(u(mcuColumns_) * u(mcuSize_)));
        h[3] = hashCombine(4, hc, u(scaledLog2(blockSum3_ & 0xFFFF)), ucoef);
        h[4] = hashCombine(5, hc, ucoef, u(column_ >> 3));
        h[5] = hashCombine(6, hc, ucoef, u(column_ >> 1));
        h[6] = hashCombine(7, hc, u(runSize1_), u(x));
        h[7] = hashCombine(8, hc, u(runSize1_), u(runSize2_));
        h[8] = hashCombine(9, hc, u(runSize1_), u(runSize2_), u(runSize3_));
        h[9] = hashCombine(10, hc, u(blockSum_ >> 4), u(mcuPos_));
        h[10] = hashCombine(11, hc, u(x), history(1));
        h[11] = hashCombine(12, hc, u(dcValue_));
        h[12] = hashCombine(13, hc, u(runSize1_), ucoef);
        h[13] = hashCombine(14, hc, u(runSize1_), u(runSize2_), ucoef);
        h[14] = hashCombine(15, hc, u(mcuPos_ >> 3), u(blockSum3_ >> 3));
        h[15] = hashCombine(16, hc, lastCodeHash_);
        h[16] = hashCombine(17, hc, ucoef, lastCodeHash_);
        h[17] = hashCombine(18, hc, zu, ucomp);
        h[18] = hashCombine(19, hc, zv, ucomp);
    }

    m.add(128);
    const std::uint32_t lowBit = huffCode_ & 1u;
    for (int i = 0; i < kContexts; ++i) {
        if (phase_ == 0) {
            statePtr_[i] = table.lookup(ctxHash_[i]);
        } else if (phase_ == 1) {
            // A slot holds a small tree of states: the root at 0, then 1 or 4 after the first bit,
            // and after the second 2 or 3 below 1, and 5 or 6 below 4.
            statePtr_[i] += lowBit ? 4 : 1;
        } else {
            statePtr_[i] += lowBit ? 2 : 1;
        }
        StateMap& sm = stateMaps_[i];
        sm.update(y);
        m.add(logit(sm.predict(table[statePtr_[i]])));
    }
    statePtrSet_ = true;

    m.select(0, 1);
    m.select(coef, 64);
    m.select(mcuPos_, 640);
    const int pr = m.predict();
    const int p1 = apm1_->refine(pr, static_cast<int>(hc & 0x3FFu), 8, y);
    // coef is at most 255 here, so the index stays within the 65536 contexts.
    const int p2 = apm2_->refine(p1, (coef << 8) | static_cast<int>(hc & 0xFFu), 8, y);
    mixer.add(logit(p2));
    return 1;
}

}  // namespace korvo
