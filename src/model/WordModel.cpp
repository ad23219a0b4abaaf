#include "model/LevelTable.hpp"
#include "model/WordModel.hpp"

#include <algorithm>

namespace korvo {

WordModel::WordModel(CodingState& state)
    : state_(state), wordMap_(state, levelSizes(state.level).wordMapBytes, kContexts) {}

std::int64_t WordModel::bookedBytes(int level) {
    return ContextMap::bookedBytes(levelSizes(level).wordMapBytes, kContexts);
}

void WordModel::setContexts() {
    CodingState& s = state_;
    const std::uint32_t last = s.lastBytes;  // bytes 1-4 back, the newest low
    const std::uint32_t b = last & 0xFFu;
    std::uint32_t a = b;
    if (a >= 'A' && a <= 'Z') a += 32;
    std::uint32_t* w = words_;
    if ((a >= 'a' && a <= 'z') || a >= 128) {
        w[0] = w[0] * 1052u + a;
        letterHash_ = letterHash_ * 15952u + a;
    } else if (w[0] != 0) {
        // A word has just ended.
        w[4] = w[3] * 11u;
        w[3] = w[2] * 7u;
        w[2] = w[1] * 5u;
        w[1] = w[0] * 3u;
        w[0] = 0;
    }
    if (a == 10) {
        previousNewline_ = lastNewline_;
        lastNewline_ = s.position - 1;
    }
    const auto column =
        static_cast<std::uint32_t>(std::min<std::int64_t>(std::int64_t{s.position} - lastNewline_, 255));
    const auto above = static_cast<std::uint32_t>(s.historyAt(std::int64_t{previousNewline_} + column));
    const std::uint32_t h = w[0] * 271u + b;
    const auto back = [&s](std::uint32_t i) { return static_cast<std::uint32_t>(s.byteBack(i)); };

    std::uint32_t* c = contexts_;
    c[0] = h;
    c[1] = w[0];
    c[2] = h + w[1];
    c[3] = w[0] + 17u * w[1];
    c[4] = h + w[1] + w[2];
    c[5] = letterHash_ & 0xFFFFu;
    c[6] = letterHash_ & 0xFFFFFu;
    // The declared type: it changes at the type byte, the tracker's type
    // one byte later.
    const bool pureText = s.segmentType == segmentCode(SegmentType::PureText);
    if (pureText) {
        c[7] = h + w[2];
        c[8] = h + w[3];
        c[9] = h + w[4];
    } else {
        const std::uint32_t b2 = (last >> 8) & 0xFFu;
        const std::uint32_t b3 = (last >> 16) & 0xFFu;
        const std::uint32_t b4 = last >> 24;
        c[7] = (b4 << 8) | b3;
        c[8] = (back(5) << 16) | (b3 << 8) | b;
        c[9] = (back(6) << 16) | (b4 << 8) | b2;
    }
    // Until the first line end of the run (previousNewline leaves -3
    // there), transformed text uses word pairs where other data uses the
    // column and the byte above.
    if (pureText && previousNewline_ == -3) {
        c[10] = h + w[1] + w[3];
        c[11] = h + w[2] + w[3];
    } else {
        c[10] = (column << 8) | above;
        c[11] = (b << 8) | above;
    }
    c[12] = (column << 8) | b;
    c[13] = column;
    for (std::uint32_t context : contexts_) wordMap_.setContext(context);
}

}  // namespace korvo
