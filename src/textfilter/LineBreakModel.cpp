// LineBreakModel: contexts, adaptation and range coding of line breaks.
#include "textfilter/LineBreakModel.hpp"

#include <cstdio>
#include <utility>
#include <vector>

#include "textfilter/TextTransform.hpp"

namespace korvo {

void resetLineCounts() {
    TextTransform& t = textTransform();
    for (int i = 0; i < LINE_CONTEXTS; ++i) t.spaceCounts[i] = t.breakCounts[i] = 1;
}

int lineContext(int prev, int next, int column) {
    if (next < 'a' || next > 'z') return NO_LINE_CONTEXT;
    if (prev == ',') prev = '{';
    else if (prev == '.' || prev == '\'') prev = '}';
    else if (prev < 'a' || prev > 'z') return NO_LINE_CONTEXT;
    const int p = (prev - 'a') / 2;
    int c = column < 80 ? column : 80;
    if (c < 0) c = 0;
    const int k = c / 5;
    const int n = (next - 32) / 32;
    return 80 * k + 5 * p + n + 85;
}

namespace {

void adapt(int context, bool isBreak) {
    TextTransform& t = textTransform();
    std::int32_t& s = t.spaceCounts[context];
    std::int32_t& b = t.breakCounts[context];
    if (isBreak) b += 4;
    else s += 4;
    if (s + b >= 32768) {
        s = (s + 1) / 2;
        b = (b + 1) / 2;
    }
}

// Reports a tail that ran out, once per stream.
void checkExhausted() {
    TextTransform& t = textTransform();
    if (t.rangeCoder.exhausted && !t.rangeCoderReported) {
        t.rangeCoderReported = true;
        std::printf("File is corrupted! (RangeCoder)\n");
        abortText = true;
    }
}

}  // namespace

void encodeLineBreak(int context, bool isBreak) {
    TextTransform& t = textTransform();
    t.codedSymbols += 1;
    const std::uint32_t s = static_cast<std::uint32_t>(t.spaceCounts[context]);
    const std::uint32_t b = static_cast<std::uint32_t>(t.breakCounts[context]);
    if (isBreak) t.rangeCoder.encodeRange(s, b, s + b);
    else t.rangeCoder.encodeRange(0, s, s + b);
    adapt(context, isBreak);
}

bool decodeLineBreak(int context) {
    TextTransform& t = textTransform();
    TextRangeCoder& rc = t.rangeCoder;
    t.codedSymbols += 1;
    const std::uint32_t s = static_cast<std::uint32_t>(t.spaceCounts[context]);
    const std::uint32_t b = static_cast<std::uint32_t>(t.breakCounts[context]);
    const std::uint32_t r = rc.range / (s + b);
    rc.range = r;
    bool isBreak;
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
    checkExhausted();
    adapt(context, isBreak);
    return isBreak;
}

void encodeLineEndKind(int kind) {
    TextTransform& t = textTransform();
    t.codedSymbols += 1;
    if (kind == EOL_CRLF) t.rangeCoder.encodeLowerHalf();
    else t.rangeCoder.encodeRange(1, 1, 2);
    t.eolKind = kind;
}

int decodeLineEndKind() {
    TextTransform& t = textTransform();
    TextRangeCoder& rc = t.rangeCoder;
    t.codedSymbols += 1;
    const std::uint32_t h = rc.range >> 1;
    rc.range = h;
    int kind = EOL_CRLF;
    if (rc.code >= h) {
        rc.code -= h;
        kind = EOL_LF;
    }
    if (rc.range == 0) rc.range = 1;
    rc.normalize();
    checkExhausted();
    return kind;
}

void writeLineBreakTail(File& output) {
    TextTransform& t = textTransform();
    std::uint32_t length = 0;
    if (t.codedSymbols >= 1) {
        t.rangeCoder.flush();
        const std::vector<std::uint8_t>& out = t.rangeCoder.output();
        output.write(out.data(), out.size());
        length = static_cast<std::uint32_t>(out.size());
    }
    for (int shift = 24; shift >= 0; shift -= 8) output.putByte(static_cast<int>((length >> shift) & 0xFF));
}

void loadTail(File& stream, std::int64_t length) {
    TextTransform& t = textTransform();
    std::vector<std::uint8_t> tail;
    if (length > 0) {
        tail.resize(static_cast<std::size_t>(length));
        const std::size_t got = stream.read(tail.data(), tail.size());
        tail.resize(got);
    }
    t.rangeCoderReported = false;
    t.rangeCoder.startDecoder(std::move(tail));
    checkExhausted();
}

}  // namespace korvo
