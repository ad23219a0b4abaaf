// CharsetTables: the six charset pairs of the loaded dictionaries. Pair 0 is
// the encoding of the dictionary words (case folding and the letters of
// codewords use it), pairs 1..4 the same letters in other single-byte
// encodings, pair 5 a transliteration target. Each pair maps a byte to its
// 1-based position in the upper- or lower-case line and back.
#pragma once

#include <cstdint>
#include <cstring>

namespace korvo {

constexpr int kCharsetPairs = 6;
// The pair of the dictionary words: letters are folded to lower case by it.
constexpr int kFoldingPair = 0;
// The pairs of the same letters in other encodings.
constexpr int kFirstOtherPair = 1;
constexpr int kLastOtherPair = 4;
// The pair whose letters the words are rewritten into when no other fits.
constexpr int kTransliterationPair = 5;
// Positions run from 1; a line holds at most 255 bytes.
constexpr int kMaxCharsetPosition = 255;

struct CharsetPair {
    std::int32_t upperPos[256];
    std::int32_t upperChar[256];
    std::int32_t lowerPos[256];
    std::int32_t lowerChar[256];
    // Number of bytes of each line + 1: the next free position.
    std::int32_t upperLength;
    std::int32_t lowerLength;

    void clear() {
        std::memset(upperPos, 0, sizeof upperPos);
        std::memset(upperChar, 0, sizeof upperChar);
        clearLower();
        upperLength = 1;
    }
    void clearLower() {
        std::memset(lowerPos, 0, sizeof lowerPos);
        std::memset(lowerChar, 0, sizeof lowerChar);
        lowerLength = 1;
    }
    bool inLower(int b) const { return b >= 0 && b < 256 && lowerPos[b] > 0; }
    bool inUpper(int b) const { return b >= 0 && b < 256 && upperPos[b] > 0; }
};

struct CharsetTables {
    CharsetPair pair[kCharsetPairs];

    CharsetTables() { clear(); }
    void clear() {
        for (CharsetPair& p : pair) p.clear();
    }
    // Lower-cases one byte: 'A'..'Z' and the upper-case letters of the
    // folding pair.
    int foldToLower(int b) const {
        const CharsetPair& folding = pair[kFoldingPair];
        if (b >= 'A' && b <= 'Z') return b + 32;
        if (folding.inUpper(b)) return folding.lowerChar[folding.upperPos[b]];
        return b;
    }
    // Upper-cases one byte with the given pair: 'a'..'z' and its lower-case letters.
    int upperIn(int cs, int b) const {
        if (b >= 'a' && b <= 'z') return b - 32;
        if (pair[cs].inLower(b)) return pair[cs].upperChar[pair[cs].lowerPos[b]];
        return b;
    }
    // A letter of the folding pair written in pair cs (lower-case line first).
    int toPair(int cs, int b) const {
        const CharsetPair& folding = pair[kFoldingPair];
        if (cs <= kFoldingPair) return b;
        if (folding.inLower(b)) return pair[cs].lowerChar[folding.lowerPos[b]];
        if (folding.inUpper(b)) return pair[cs].upperChar[folding.upperPos[b]];
        return b;
    }
};

}  // namespace korvo
