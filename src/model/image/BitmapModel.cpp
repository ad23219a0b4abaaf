/*
 * Watches the coded bytes for the header of a raw image and then predicts its samples from their
 * neighbours. At bit 0 recognise() looks for a header and sets rowBytes_ and imageEnd_; while the
 * position has not passed imageEnd_, setContexts() then fixes the contexts of the coming byte, and
 * on each of its bits the six direct maps and the context map add their inputs. Recognition has to
 * come first, because the row length it finds is the distance to the row above. Past imageEnd_ the
 * row length is cleared and no input is added.
 */
#include "model/LevelTable.hpp"
#include "model/image/BitmapModel.hpp"

#include "model/HashCombine.hpp"
#include "model/ImageNotice.hpp"
#include "model/Logistic.hpp"
#include "platform/ByteOrder.hpp"

namespace korvo {

namespace {
// A training step closes about 1/128 of the gap to its target: an entry at 32768 followed by a 1
// bit moves by (65600 - 32768) >> 7 = 256.
constexpr int kRate = 7;
// The bytes 08 00 00 00 as lastBytes holds them, oldest in the top byte: a little-endian offset of
// 8.
constexpr std::uint32_t kFirstDirectoryAt8 = 0x08000000u;
constexpr std::int32_t kTiffScanDistance = 200;
}  // namespace

BitmapModel::BitmapModel(CodingState& state)
    : state_(state),
      mapA_(state.memory, 65536),
      mapB_(state.memory, 65536),
      mapC_(state.memory, 65536),
      mapD_(state.memory, 65536),
      mapE_(state.memory, 65536),
      mapF_(state.memory, 131072),
      cm_(state, levelSizes(state.level).bitmapMapBytes, kContexts) {}

std::int64_t BitmapModel::bookedBytes(int level) {
    // Five direct maps of 65536 entries and one of 131072, 2 bytes each.
    return 2 * (5 * 65536 + 131072) + ContextMap::bookedBytes(levelSizes(level).bitmapMapBytes, kContexts);
}

void BitmapModel::recognise() {
    CodingState& s = state_;
    const std::int32_t pos = s.position;

    // A bitmap file header and its 40-byte info header have just completed.
    if (s.byteBack(kBitmapHeader) == 'B' && s.byteBack(kBitmapHeader - 1) == 'M') {
        // A little-endian 32-bit field at `offset` in the header.
        auto field = [&s](std::uint32_t offset) {
            // The header's first byte is 54 back, so the field at offset 10 starts 44 back and
            // runs towards the present.
            const std::uint32_t at = kBitmapHeader - offset;
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(s.byteBack(at)),
                                           static_cast<std::uint8_t>(s.byteBack(at - 1)),
                                           static_cast<std::uint8_t>(s.byteBack(at - 2)),
                                           static_cast<std::uint8_t>(s.byteBack(at - 3))};
            return static_cast<std::int32_t>(readLittleEndian32(bytes));
        };
        const std::int32_t dataOffset = field(10);
        const std::int32_t infoSize = field(14);
        const std::int32_t compression = field(30);
        const std::int32_t width = field(18);
        const std::int32_t height = field(22);
        if (dataOffset == kBitmapHeader && infoSize == 40 && compression == 0) {
            // Three times the width rounded up to a multiple of 4 (not the
            // file's padded row size).
            rowBytes_ = wrapMul(static_cast<std::int32_t>(static_cast<std::uint32_t>(wrapAdd(width, 3)) & ~3u), 3);
            // A width of 101 has been rounded to 104 here, which makes rowBytes_ 312.
            if (rowBytes_ < 0x30000 && height < 0x10000) {
                imageEnd_ = wrapAdd(pos, wrapMul(rowBytes_, height));
                reportImage(state_, ImageKind::Bmp, rowBytes_ / 3, height);
            } else {
                // An oversized bitmap also ends an image in progress: this byte is still modelled,
                // and the next one lies past imageEnd_.
                imageEnd_ = pos;
            }
        }
    }

    // The position just after the 4-byte signature, so offset f of the TIFF file lies at
    // tiffStart_ + f - 4. Zero means that no TIFF is pending.
    if (s.lastBytes == kTiffSignature) tiffStart_ = pos;
    const std::int32_t sinceTiff = wrapAdd(pos, -tiffStart_);
    // The four bytes after the signature give the offset of the first directory. A value other
    // than 8 drops the candidate.
    if (sinceTiff == 4 && s.lastBytes != kFirstDirectoryAt8) {
        tiffStart_ = 0;
    } else if (tiffStart_ != 0 && sinceTiff == kTiffScanDistance) {
        scanTiffDirectory();
    }
}

// The first directory starts right after the 8-byte file header, at
// tiffStart + 4, with its 16-bit entry count; 12-byte entries follow.
void BitmapModel::scanTiffDirectory() {
    CodingState& s = state_;
    const std::int32_t pos = s.position;
    const std::int32_t start = tiffStart_;
    auto byteAt = [&s](std::int64_t q) { return static_cast<std::uint8_t>(s.historyAt(q)); };
    auto le16 = [&](std::int64_t q) {
        const std::uint8_t bytes[2] = {byteAt(q), byteAt(q + 1)};
        return std::uint32_t{readLittleEndian16(bytes)};
    };
    auto le32 = [&](std::int64_t q) {
        const std::uint8_t bytes[4] = {byteAt(q), byteAt(q + 1), byteAt(q + 2), byteAt(q + 3)};
        return readLittleEndian32(bytes);
    };

    rowBytes_ = 0;
    std::int32_t width = 0, height = 0, compression = 0, samples = 0;
    const std::int32_t count = static_cast<std::int32_t>(le16(std::int64_t{start} + 4));
    // The last entry is never examined.
    std::int64_t entry = std::int64_t{start} + 6;
    // The second bound keeps a 12-byte entry within the bytes already coded: with pos 200 past
    // start, entries begin at start + 6, + 18 and so on up to + 186, sixteen at most.
    for (std::int32_t examined = 0; examined < count - 1 && entry < std::int64_t{pos} - 12; ++examined, entry += 12) {
        const std::uint32_t tag = le16(entry);
        const std::uint32_t type = le16(entry + 2);
        const std::uint32_t n = le32(entry + 4);
        const auto value = static_cast<std::int32_t>(le32(entry + 8));
        // Types 3 and 4 are 16-bit and 32-bit unsigned integers; with a count of 1 the value sits
        // in the entry itself instead of at an offset elsewhere.
        if ((type == 3 || type == 4) && n == 1) {
            if (tag == 256) width = value;
            if (tag == 257) height = value;
            if (tag == 259) compression = value;
            if (tag == 277) samples = value;
        }
    }
    // Compression 1 means uncompressed. A tag that was not found leaves its variable at 0, which
    // fails this test.
    if (width > 0 && height > 0 && wrapMul(width, height) > 50 && compression == 1 &&
        (samples == 1 || samples == 3)) {
        // The length is counted from the signature, not from a strip offset: 640 x 480 with 3
        // samples ends 921600 bytes after start.
        imageEnd_ = wrapAdd(wrapMul(wrapMul(width, height), samples), start);
        rowBytes_ = wrapMul(width, samples);
    }
    // The notice depends only on imageEnd lying ahead, whether or
    // not this directory was accepted.
    if (imageEnd_ > pos) {
        reportImage(state_, ImageKind::Tiff, width, height, samples);
    } else {
        rowBytes_ = 0;
        tiffStart_ = 0;
    }
}

void BitmapModel::setContexts() {
    CodingState& s = state_;
    const auto w = static_cast<std::uint32_t>(rowBytes_);
    // Separates the three channels. Which number a channel gets depends on the position at which
    // the image begins.
    const int ch = static_cast<int>(static_cast<std::uint32_t>(s.position) % 3u);
    const int left = s.byteBack(3);
    const int above = s.byteBack(w);
    const int aboveLeft = s.byteBack(w + 3u);
    const int aboveRight = s.byteBack(w - 3u);
    const int c1 = s.byteBack(1);
    const int c2 = s.byteBack(2);
    const int sum = left + aboveLeft + aboveRight + above;
    const int mean = sum >> 2;
    const int squares = left * left + aboveLeft * aboveLeft + aboveRight * aboveRight + above * above;
    // The argument is the variance of the four neighbours: 10, 10, 20, 20 give squares 1000 and
    // sum 60, so (1000 - 900) >> 2 = 25. It is at most 16256, so the mask cuts nothing.
    const int var = scaledLog2(((squares - sum * sum / 4) >> 2) & 0xFFFF);

    auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    const std::uint32_t uch = u(ch);
    cm_.setContext(hashCombine(1, u(left >> 2), u(above >> 2), uch));
    cm_.setContext(hashCombine(2, u(left >> 2), u(c1 >> 2), uch));
    cm_.setContext(hashCombine(3, u(left >> 2), u(c2 >> 2), uch));
    cm_.setContext(hashCombine(4, u(above >> 2), u(c1 >> 2), uch));
    cm_.setContext(hashCombine(5, u(above >> 2), u(c1 >> 2), uch));
    cm_.setContext(hashCombine(6, u((above + left) >> 1), uch));
    cm_.setContext(hashCombine(7, u((above + left) >> 3), u(c1 >> 5), u(c2 >> 5), uch));
    cm_.setContext(hashCombine(8, u(mean), u(var >> 5), uch, 0xFFFFFFFFu));

    // Halving fits each guess to the 256 contexts of these maps: sums reach 510 and become 255. A
    // negative guess wraps, so -10 becomes -5 and selects context 251.
    mapA_.setContext((above + left) >> 1);
    mapB_.setContext((left + above - aboveLeft) >> 1);
    mapC_.setContext((2 * left - s.byteBack(6)) >> 1);
    mapD_.setContext((2 * above - s.byteBack(2u * w)) >> 1);
    mapE_.setContext((left + above - aboveRight) >> 1);
    // Two bits of var above seven bits of mean make 512 contexts of 256 entries each, which is why
    // this map has 131072 entries.
    mapF_.setContext(((var & 0xC0) << 1) | (mean >> 1));
}

int BitmapModel::recogniseAndMix(Mixer& mixer) {
    CodingState& s = state_;
    if (s.bitPosition == 0) recognise();

    // Active while position <= imageEnd: that includes the byte at imageEnd
    // itself, and the very first byte of a run (both are 0 then).
    if (s.position > imageEnd_) {
        rowBytes_ = 0;
        return 0;
    }
    if (s.bitPosition == 0) setContexts();
    mapA_.predict(s, mixer, kRate);
    mapB_.predict(s, mixer, kRate);
    mapC_.predict(s, mixer, kRate);
    mapD_.predict(s, mixer, kRate);
    mapE_.predict(s, mixer, kRate);
    mapF_.predict(s, mixer, kRate);
    cm_.mixInputs(mixer);
    return rowBytes_;
}

}  // namespace korvo
