// ByteClasses: escape bytes, codeword bytes and their ranks.
#include "textfilter/ByteClasses.hpp"

#include <cstring>

#include "textfilter/TextOptions.hpp"

namespace korvo {

// Without a dictionary the ranks stay zero and 0 is returned, although codeByte still marks 128 to
// 255.
int ByteClasses::build(const CharsetTables& charsets, int cs, std::int32_t options) {
    std::memset(escapeByte, 0, sizeof escapeByte);
    std::memset(codeByte, 0, sizeof codeByte);
    std::memset(codeByteRank, 0, sizeof codeByteRank);
    std::memset(rankCodeByte, 0, sizeof rankCodeByte);
    for (int b = 128; b < 256; ++b) codeByte[b] = 1;
    const bool dictionary = (options & OPTION_USE_DICTIONARY) != 0;
    const CharsetPair& pair = charsets.pair[cs];
    for (int b = 0; b < 256; ++b) {
        // Letters of the dictionary's encoding appear as themselves in the text, so they cannot
        // build codewords. With capital conversion, the upper-case letters stay available for
        // codewords.
        if (dictionary) {
            if (pair.lowerPos[b] > 0) codeByte[b] = 0;
            if (pair.upperPos[b] > 0 && !(options & OPTION_CAPITAL_CONVERSION)) codeByte[b] = 0;
        }
        // Needs the final codeByte[b]: a codeword byte occurring as plain text must be escaped, or
        // it would read as part of a codeword.
        if (dictionary && codeByte[b]) {
            escapeByte[b] = 1;
        } else {
            escapeByte[b] = (b == kEscapeCode || b == kCrLfCode || b == kAllUpperCode || b == kUpperEndCode ||
                             b == kFirstUpperCode ||
                             (b == kJoinCode && (options & OPTION_WORD_SURROUNDING_MODELING)))
                                ? 1
                                : 0;
        }
    }
    if (!dictionary) return 0;
    int count = 0;
    for (int b = 0; b < 256; ++b) {
        if (!codeByte[b]) continue;
        // The two tables are inverses: if 129 and 131 are the lowest codeword bytes, they get
        // ranks 0 and 1, and rankCodeByte[1] is 131.
        codeByteRank[b] = count;
        rankCodeByte[count] = b;
        ++count;
    }
    return count;
}

}  // namespace korvo
