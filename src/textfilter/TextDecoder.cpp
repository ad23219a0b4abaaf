// Text decoder: stream header, body steps, held separators and the decode
// state machine.
#include "textfilter/TextDecoder.hpp"

#include <cstdio>
#include <string>

#include "textfilter/TextTransform.hpp"

namespace korvo {

namespace {

bool corrupt() {
    std::printf("File is corrupted!\n");
    abortText = true;
    return false;
}

int takeBodyByte(TextTransform& t) {
    if (t.bodyTaken >= t.bodyLength || !t.source) return -1;
    const int c = t.source->getByte();
    t.bodyTaken += 1;
    if (t.sourceCount) *t.sourceCount += 1;
    return c;
}

void append(TextTransform& t, int byte) {
    if (t.outputFill < OUTPUT_BUFFER_SIZE) t.outputBuffer[t.outputFill++] = static_cast<std::uint8_t>(byte);
}

// Undoes the UTF-8 folding and the line-feed space rule of the input reader.
void outputStep(TextTransform& t, int x) {
    if ((t.textOptions & OPTION_LF_SPACE_SWAP) && t.lastChar == 10) {
        if (x == 32) return;
        append(t, 32);
    }
    if (x > 127 && (t.textOptions & OPTION_UTF8)) {
        append(t, 0xC0 | (x >> 6));
        append(t, 0x80 | (x & 0x3F));
    } else {
        append(t, x);
    }
}

void decodeLiteral(TextTransform& t, int b) {
    const int cs = t.charsetIndex;
    const bool letter = (b >= 'a' && b <= 'z') || t.charsets.pair[cs].inLower(b);
    if (t.upperRun && !letter) {
        t.upperRun = false;
    } else if (t.upperRun) {
        b = t.charsets.upperIn(cs, b);
    } else if (t.firstUpperPending) {
        t.firstUpperPending = false;
        b = t.charsets.upperIn(cs, b);
    }
    emitChar(b);
    t.lookahead = takeBodyByte(t);
}

// The word number of the codeword that starts with b, or 0 when the body ends
// inside it.
std::int64_t readWordNumber(TextTransform& t, int b) {
    const std::int32_t* rank = t.classes.codeByteRank;
    const std::int64_t n1 = t.space.n1, n2 = t.space.n2, n3 = t.space.n3;
    const std::int64_t b2 = t.space.block2, b3 = t.space.block3;
    const std::int64_t s0 = rank[b];
    if (s0 < n1) return s0 + 1;
    std::int64_t base;
    if (s0 < n1 + n2) base = n1 * (s0 - n1);
    else if (s0 < n1 + n2 + n3) base = b2 * (s0 - n1 - n2);
    else base = b3 * (s0 - n1 - n2 - n3);
    int x = takeBodyByte(t);
    if (x < 0) return 0;
    const std::int64_t s1 = rank[x];
    if (s1 < n1) return n1 + base + s1 + 1;
    base += s1 < n1 + n2 ? n1 * (s1 - n1) : b2 * (s1 - n1 - n2);
    x = takeBodyByte(t);
    if (x < 0) return 0;
    const std::int64_t s2 = rank[x];
    if (s2 < n1) return n1 + b2 + base + s2 + 1;
    if (s2 < n1 + n2) base += n1 * (s2 - n1);
    x = takeBodyByte(t);
    if (x < 0) return 0;
    const std::int64_t s3 = rank[x];
    if (s3 < n1) base += s3;
    else std::printf("error\n");
    return n1 + b2 + b3 + base + 1;
}

void decodeCodeword(TextTransform& t, int b) {
    const std::int64_t w = readWordNumber(t, b);
    if (w < 1 || w >= t.words.wordCount || w >= t.words.indexSize()) {
        corrupt();
        return;
    }
    const std::int32_t number = static_cast<std::int32_t>(w);
    const int length = t.words.length(number);
    const std::uint8_t* letters = t.words.word(number);
    for (int i = 0; i < length; ++i) t.wordBuffer[i] = letters[i];
    if (t.firstUpperPending && length > 0) {
        t.wordBuffer[0] = static_cast<std::uint8_t>(t.charsets.upperIn(0, t.wordBuffer[0]));
        t.firstUpperPending = false;
    }
    if (t.upperRun)
        for (int i = 0; i < length; ++i) t.wordBuffer[i] = static_cast<std::uint8_t>(t.charsets.upperIn(0, t.wordBuffer[i]));
    const int cs = t.charsetIndex;
    for (int i = 0; i < length; ++i) emitChar(cs > 0 ? t.charsets.toPair(cs, t.wordBuffer[i]) : t.wordBuffer[i]);
    t.lookahead = takeBodyByte(t);
}

std::uint32_t readBigEndian(File& f, bool& ok) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = f.getByte();
        if (c < 0) ok = false;
        v = (v << 8) | static_cast<std::uint32_t>(c & 0xFF);
    }
    return v;
}

bool readTag(File& f, std::string& tag) {
    const int length = f.getByte();
    if (length < 0) return false;
    tag.clear();
    for (int i = 0; i < length; ++i) {
        const int c = f.getByte();
        if (c < 0) return false;
        tag.push_back(static_cast<char>(c));
    }
    return true;
}

void resetDecoderFields(TextTransform& t) {
    t.heldSeparator = -1;
    t.prevChar = 0;
    t.charIndex = 0;
    t.bodyTaken = 0;
    t.bodyLength = 0;
    t.firstUpperPending = false;
    t.upperRun = false;
    t.lineModelStale = true;
    t.lineStart = -1;
    t.eolKind = EOL_UNDECIDED;
    t.binaryCountdown = 0;
    t.binaryRunLength = 32;
    t.lookahead = -1;
    t.rangeCoder.resetDecoder();
    t.rangeCoderReported = false;
}

}  // namespace

bool readStreamHeader(File& source, std::int64_t& bytesRead) {
    TextTransform& t = textTransform();
    t.source = &source;
    t.sourceCount = &bytesRead;
    t.charsetIndex = 0;
    t.binaryRunCount = 0;
    t.lastChar = 0;
    resetDecoderFields(t);
    const std::int64_t size = source.size();
    source.rewind();
    bool ok = true;
    const std::int64_t L = readBigEndian(source, ok);
    const int option1 = source.getByte();
    const int option2 = source.getByte();
    // A length field still 0 is the placeholder of an encoder whose dictionary
    // load failed: that stream was never finished and is not corrupt; it
    // cannot be decoded, and verification drops the transform.
    if (ok && L == 0) return false;
    if (!ok || option1 < 0 || option2 < 0) return corrupt();
    // Only mode 3 exists; a rejected header must not leave its mode behind
    // for the next encoder.
    if ((option1 & 3) != TEXT_MODE || (option1 & 0x80) || (option2 & 0xCF)) return corrupt();
    t.textMode = option1 & 3;
    applyModePreset();
    std::int32_t options = t.textOptions;
    auto carry = [&](bool on, std::int32_t bit) { options = on ? (options | bit) : (options & ~bit); };
    carry(option1 & 0x04, OPTION_LF_SPACE_SWAP);
    carry(option1 & 0x08, OPTION_PURE_TEXT);
    carry(option1 & 0x10, OPTION_WORD_SURROROUNDING_MODELING);
    carry(option1 & 0x20, OPTION_EOL_CODING);
    carry(option1 & 0x40, OPTION_USE_DICTIONARY);
    carry(false, OPTION_NGRAMS);
    carry(option2 & 0x10, OPTION_UTF8);
    carry(option2 & 0x20, OPTION_CAPITAL_CONVERSION);
    carry(false, OPTION_DNA_QUARTER_BYTE);
    carry(false, OPTION_RECORD_INTERLEAVING);
    t.textOptions = applyConsistencyRule(options);

    std::int64_t B = 6;
    std::string shortTag, mainTag;
    if (t.textOptions & OPTION_USE_DICTIONARY) {
        const int cs = source.getByte();
        if (cs < 0 || cs >= CHARSET_PAIRS || !readTag(source, shortTag) || !readTag(source, mainTag)) return corrupt();
        t.charsetIndex = cs;
        B = 9 + static_cast<std::int64_t>(shortTag.size()) + static_cast<std::int64_t>(mainTag.size());
    }
    const std::string directory = dictionaryDirectory();
    const std::string shortPath = directory + "tvx-short-" + shortTag + ".dic";
    const std::string mainPath = directory + "tvx-" + mainTag + ".dic";
    if (!loadDictionaries(mainTag.empty() ? nullptr : &mainPath, shortTag.empty() ? nullptr : &shortPath, false)) {
        // A complete stream whose dictionary is missing cannot be decoded; an
        // encoder that failed the same way left an incomplete one.
        if (L == size) textDecodeFailed = true;
        return false;
    }
    if (L > size || L < B + 4) return corrupt();
    // The tail length is the last four bytes of the source and the tail lies
    // just before them, wherever the length field says the stream ends.
    source.seek(size - 4);
    const std::int64_t R = readBigEndian(source, ok);
    if (!ok || R > L - B - 4) {
        // With bytes past the stream in the source (left by an encoder's
        // restart) nothing can be decoded, but no stored stream is corrupt.
        if (ok && size > L) return false;
        return corrupt();
    }
    if (R != 0) {
        t.codedSymbols = 0;
        resetLineCounts();
        source.seek(size - 4 - R);
        loadTail(source, R);
    }
    source.seek(B);
    bytesRead += B + R + 4;
    t.bodyLength = L - B - R - 4;
    t.lookahead = t.bodyLength > 0 ? takeBodyByte(t) : -1;
    return true;
}

void decodeStep() {
    TextTransform& t = textTransform();
    int b = t.lookahead;
    if (b < 0) return;
    if (t.binaryCountdown >= 1) {
        outputStep(t, b);
        t.lastChar = b;
        t.charIndex += 1;
        if (isTextCharacter(b)) {
            if (--t.binaryCountdown == 0) {
                t.lineModelStale = true;
                if (std::int64_t{t.binaryRunCount} * 100 / (std::int64_t{t.charIndex} - 1 + 5000) > 25)
                    t.binaryRunLength = t.binaryCountdown = 128;
            }
        } else {
            t.binaryCountdown = t.binaryRunLength;
            t.binaryRunCount += 1;
        }
        t.lookahead = takeBodyByte(t);
        return;
    }
    if ((t.textOptions & OPTION_USE_DICTIONARY) && t.classes.codeByte[b]) {
        decodeCodeword(t, b);
        return;
    }
    if (t.classes.escapeByte[b]) {
        switch (b) {
        case CODE_ESCAPE: {
            t.firstUpperPending = false;
            t.upperRun = false;
            const int x = takeBodyByte(t);
            if (x < 0) {
                corrupt();
                return;
            }
            emitChar(x);
            if (!(t.textOptions & OPTION_PURE_TEXT) && !isTextCharacter(x)) t.binaryCountdown = t.binaryRunLength;
            break;
        }
        case CODE_JOIN:
            if (t.heldSeparator == 32) t.heldSeparator = -1;
            break;
        case CODE_CRLF:
            emitChar(13);
            decodeLiteral(t, 10);
            return;
        case CODE_FIRST_UPPER:
            t.firstUpperPending = true;
            t.upperRun = false;
            break;
        case CODE_ALL_UPPER:
            t.upperRun = true;
            break;
        case CODE_UPPER_END: {
            t.upperRun = false;
            t.firstUpperPending = false;
            int next = takeBodyByte(t);
            if (next == 32) next = takeBodyByte(t);
            t.lookahead = next;
            return;
        }
        default:
            break;
        }
        t.lookahead = takeBodyByte(t);
        return;
    }
    decodeLiteral(t, b);
}

void emitChar(int ch) {
    TextTransform& t = textTransform();
    if (t.heldSeparator != 32 && ch == 32) {
        t.heldSeparator = 32;
        return;
    }
    if (t.heldSeparator == 32) {
        int d = 32;
        if (t.textOptions & OPTION_EOL_CODING) {
            if (t.lineModelStale) {
                resetLineCounts();
                t.lineModelStale = false;
            }
            const int context = lineContext(t.prevChar, ch, t.charIndex - t.lineStart);
            if (context != NO_LINE_CONTEXT && decodeLineBreak(context)) d = 10;
            if (d == 10) {
                if (t.eolKind == EOL_UNDECIDED) t.eolKind = decodeLineEndKind();
                if (t.eolKind == EOL_CRLF) {
                    outputStep(t, 13);
                    t.lastChar = 13;
                    t.charIndex += 1;
                }
                t.lineStart = t.charIndex;
            }
        }
        outputStep(t, d);
        t.lastChar = d;
        t.charIndex += 1;
        if (ch == 32) {
            t.prevChar = d;
            return;
        }
        t.heldSeparator = -1;
    }
    if (ch == 10) t.lineStart = t.charIndex;
    t.prevChar = ch;
    if (ch < 0) return;
    outputStep(t, ch);
    t.lastChar = ch;
    t.charIndex += 1;
}

int decodeNextByte(File& source, std::int64_t& bytesRead) {
    TextTransform& t = textTransform();
    if (t.decoderState == 0) {
        if (abortText || !readStreamHeader(source, bytesRead)) t.lookahead = -1;
        t.outputFill = t.outputRead = 0;
        t.decoderState = 1;
    }
    t.source = &source;
    t.sourceCount = &bytesRead;
    if (t.decoderState == 1 && abortText) t.decoderState = 2;
    if (t.decoderState == 1) {
        if (t.lookahead != -1) {
            if (t.outputRead < t.outputFill) return t.outputBuffer[t.outputRead++];
            do {
                t.outputFill = t.outputRead = 0;
                decodeStep();
                if (abortText) {
                    t.decoderState = 2;
                    break;
                }
            } while (t.outputFill == 0 && t.lookahead != -1);
            if (t.outputRead < t.outputFill) return t.outputBuffer[t.outputRead++];
        }
        if (t.decoderState == 1) {
            emitChar(-1);
            t.decoderState = 2;
        }
    }
    return t.outputRead < t.outputFill ? t.outputBuffer[t.outputRead++] : -1;
}

}  // namespace korvo
