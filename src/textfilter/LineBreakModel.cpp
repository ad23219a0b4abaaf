// LineBreakModel: contexts, adaptation and range coding of line breaks.
#include "textfilter/LineBreakModel.hpp"

#include <utility>
#include <vector>

namespace korvo {

void LineBreakModel::resetCounts() {
    // Starting at 1 rather than 0 keeps both choices codable and the total non-zero.
    for (int i = 0; i < kLineContexts; ++i) spaceCounts_[i] = breakCounts_[i] = 1;
}

int LineBreakModel::context(int prev, int next, int column) {
    if (next < 'a' || next > 'z') return kNoLineContext;
    // Commas and the full stop or apostrophe become the two codes after 'z', giving p the values
    // 13 and 14 beside 0 to 12 for letter pairs.
    if (prev == ',') prev = '{';
    else if (prev == '.' || prev == '\'') prev = '}';
    else if (prev < 'a' || prev > 'z') return kNoLineContext;
    const int p = (prev - 'a') / 2;
    int c = column < 80 ? column : 80;
    if (c < 0) c = 0;
    const int k = c / 5;
    const int n = (next - 32) / 32;
    // Example: prev 'e', next 't', column 62 gives p = 2, k = 12 and n = 2, so 960 + 10 + 2 + 85 =
    // 1057. The largest result, 1437, stays inside the count arrays.
    return 80 * k + 5 * p + n + 85;
}

void LineBreakModel::adapt(int context, bool isBreak) {
    std::int32_t& s = spaceCounts_[context];
    std::int32_t& b = breakCounts_[context];
    if (isBreak) b += 4;
    else s += 4;
    // Halving rounds up, so a count never falls to 0; 30000 and 2768 become 15000 and 1384. Recent
    // decisions thereby outweigh old ones.
    if (s + b >= 32768) {
        s = (s + 1) / 2;
        b = (b + 1) / 2;
    }
}

void LineBreakModel::startEncoding() {
    codedSymbols_ = 0;
    resetCounts();
    rangeCoder_.resetEncoder();
    lineEnd_ = LineEndKind::Undecided;
}

void LineBreakModel::encodeBreak(int context, bool isBreak) {
    codedSymbols_ += 1;
    const std::uint32_t s = static_cast<std::uint32_t>(spaceCounts_[context]);
    const std::uint32_t b = static_cast<std::uint32_t>(breakCounts_[context]);
    // Spaces own the interval [0, s) and breaks [s, s + b). The counts may change only after
    // coding, because the decoder has to split the range with the same values.
    if (isBreak) rangeCoder_.encodeRange(s, b, s + b);
    else rangeCoder_.encodeRange(0, s, s + b);
    adapt(context, isBreak);
}

void LineBreakModel::encodeLineEnd(LineEndKind kind) {
    codedSymbols_ += 1;
    if (kind == LineEndKind::CrLf) rangeCoder_.encodeLowerHalf();
    else rangeCoder_.encodeRange(1, 1, 2);
    lineEnd_ = kind;
}

void LineBreakModel::writeTail(File& output) {
    std::uint32_t length = 0;
    if (codedSymbols_ >= 1) {
        rangeCoder_.flush();
        const std::vector<std::uint8_t>& out = rangeCoder_.output();
        output.write(out.data(), out.size());
        length = static_cast<std::uint32_t>(out.size());
    }
    output.writeBigEndian32(length);
}

void LineBreakModel::loadTail(File& stream, std::int64_t length) {
    std::vector<std::uint8_t> tail;
    if (length > 0) {
        tail.resize(static_cast<std::size_t>(length));
        const std::size_t got = stream.read(tail.data(), tail.size());
        // A short read shrinks the buffer, so the decoder sees missing bytes instead of zero
        // filler.
        tail.resize(got);
    }
    rangeCoder_.startDecoder(std::move(tail));
}

bool LineBreakModel::decodeBreak(int context) {
    TextRangeCoder& rc = rangeCoder_;
    codedSymbols_ += 1;
    const std::uint32_t s = static_cast<std::uint32_t>(spaceCounts_[context]);
    const std::uint32_t b = static_cast<std::uint32_t>(breakCounts_[context]);
    const std::uint32_t r = rc.range / (s + b);
    rc.range = r;
    bool isBreak;
    // Testing r first avoids a division by zero. With range 1000, s = 5 and b = 1, r is 166; code
    // 900 gives 5, which is not below s, so it is a break and leaves code 70 and range 166.
    if (r == 0 || rc.code / r < s) {
        isBreak = false;
        rc.range = s * r;
    } else {
        isBreak = true;
        rc.code -= s * r;
        rc.range = b * r;
    }
    if (rc.range == 0) rc.range = 1;
    rc.normalize();
    adapt(context, isBreak);
    return isBreak;
}

LineEndKind LineBreakModel::decodeLineEnd() {
    TextRangeCoder& rc = rangeCoder_;
    codedSymbols_ += 1;
    const std::uint32_t h = rc.range >> 1;
    rc.range = h;
    LineEndKind kind = LineEndKind::CrLf;
    if (rc.code >= h) {
        rc.code -= h;
        kind = LineEndKind::Lf;
    }
    if (rc.range == 0) rc.range = 1;
    rc.normalize();
    lineEnd_ = kind;
    return kind;
}

}  // namespace korvo
