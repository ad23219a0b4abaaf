// Word encoder: the input reader, the character handlers of the body, and
// the writers of words, codewords and literal letters.
#include "textfilter/WordEncoder.hpp"

#include <cstring>

#include "textfilter/TextTransform.hpp"

namespace korvo {

namespace {

bool isAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void put(TextTransform& t, int b) { t.output->putByte(b); }

int readInput(TextTransform& t) {
    const int c = t.input->getByte();
    if (c < 0) t.inputEnded = true;
    return c;
}

// A character that breaks the assumption of UTF-8 input: start over without it.
int requestRestart(TextTransform& t) {
    t.textOptions &= ~OPTION_UTF8;
    t.restartRequested = true;
    return -1;
}

// The word number of a dictionary word, 0 on a miss (numbers at or above the
// capacity count as misses).
std::int32_t findWord(const TextTransform& t, const std::uint8_t* bytes, int length) {
    const std::int32_t w = t.wordHash.lookup(t.words, bytes, length);
    return w < t.space.capacity ? w : 0;
}

void flushWord(TextTransform& t) {
    if (t.wordLength > 0) encodeWord(t.wordBuffer, t.wordLength, t.capState);
    t.wordLength = 0;
}

void append(TextTransform& t, int ch) {
    t.wordBuffer[t.wordLength++] = static_cast<std::uint8_t>(ch);
    if (t.wordLength == MAX_COLLECTED_WORD) {
        encodeWord(t.wordBuffer, MAX_COLLECTED_WORD, t.capState);
        t.wordLength = 0;
    }
}

int handleBinary(TextTransform& t, int ch) {
    if (isTextCharacter(ch)) {
        if (--t.binaryCountdown == 0) {
            t.lineModelStale = true;
            if (std::int64_t{t.binaryRunCount} * 100 / (std::int64_t{t.charIndex} + 5000) > 25)
                t.binaryRunLength = t.binaryCountdown = 128;
        }
    } else {
        t.binaryCountdown = t.binaryRunLength;
        t.binaryRunCount += 1;
    }
    put(t, ch);
    return readChar();
}

int handleEscape(TextTransform& t, int ch) {
    flushWord(t);
    put(t, CODE_ESCAPE);
    put(t, ch);
    if (!(t.textOptions & OPTION_PURE_TEXT) && !isTextCharacter(ch)) t.binaryCountdown = t.binaryRunLength;
    t.prev = ch;
    return readChar();
}

int handleLower(TextTransform& t, int ch) {
    if (t.wordLength == 0) {
        t.capState = 0;
        append(t, ch);
    } else if (t.capState != 2) {
        append(t, ch);
    } else {
        encodeWord(t.wordBuffer, t.wordLength, 2);
        if (t.textOptions & OPTION_CAPITAL_CONVERSION) put(t, CODE_UPPER_END);
        t.wordBuffer[0] = static_cast<std::uint8_t>(ch);
        t.wordLength = 1;
        t.capState = 0;
    }
    t.prev = ch;
    return readChar();
}

int handleUpper(TextTransform& t, int ch) {
    if (t.wordLength == 0) {
        t.capState = 1;
        append(t, ch);
    } else if (t.capState == 1 && t.wordLength == 1) {
        t.capState = 2;
        append(t, ch);
    } else if (t.capState == 2) {
        append(t, ch);
    } else {
        encodeWord(t.wordBuffer, t.wordLength, t.capState);
        t.wordLength = 0;
        t.capState = 1;
        append(t, ch);
    }
    t.prev = ch;
    return readChar();
}

// A space, a line feed or a CR LF pair under end-of-line coding; n is the
// lookahead. Returns the next character to handle.
int handleSeparator(TextTransform& t, int ch, int n) {
    if (t.lineModelStale) {
        resetLineCounts();
        t.lineModelStale = false;
    }
    if (ch == 13) {
        if (t.eolKind == EOL_LF) {
            put(t, 13);
            t.prev = 13;
            return n;
        }
        const int m = readChar();
        const int context = lineContext(t.prev, m, t.charIndex - t.lineStart - 1);
        if (context != NO_LINE_CONTEXT) {
            encodeLineBreak(context, true);
            put(t, 32);
            if (t.eolKind == EOL_UNDECIDED) encodeLineEndKind(EOL_CRLF);
        } else {
            put(t, CODE_CRLF);
        }
        t.lineStart = t.charIndex;
        t.prev = 10;
        return m;
    }
    if (ch == 10 && t.eolKind == EOL_CRLF) {
        put(t, 10);
        t.lineStart = t.charIndex;
        t.prev = 10;
        return n;
    }
    const int context = lineContext(t.prev, n, t.charIndex - t.lineStart);
    if (context != NO_LINE_CONTEXT) {
        const bool isBreak = ch == 10;
        encodeLineBreak(context, isBreak);
        put(t, 32);
        if (isBreak && t.eolKind == EOL_UNDECIDED) encodeLineEndKind(EOL_LF);
    } else {
        put(t, ch);
    }
    if (ch == 10) t.lineStart = t.charIndex;
    t.prev = ch;
    return n;
}

// Punctuation after a word is made to look like a word of its own; the
// decoder drops the inserted space.
void writePunctuation(TextTransform& t, int ch, int n) {
    if ((t.textOptions & OPTION_WORD_SURROROUNDING_MODELING) && ch > 32) {
        if (isAsciiLetter(t.prev)) {
            if (t.charIndex < t.inputSize) {
                put(t, 32);
                put(t, CODE_JOIN);
            }
            put(t, ch);
        } else if (n >= 'a' && n <= 'z') {
            put(t, ch);
            put(t, CODE_UPPER_END);
            put(t, 32);
        } else {
            put(t, ch);
        }
    } else {
        put(t, ch);
    }
    t.prev = ch;
}

int handleOther(TextTransform& t, int ch) {
    flushWord(t);
    const int n = readChar();
    if ((t.textOptions & OPTION_EOL_CODING) && (ch == 32 || ch == 10 || (ch == 13 && n == 10)))
        return handleSeparator(t, ch, n);
    writePunctuation(t, ch, n);
    return n;
}

int handleChar(TextTransform& t, int ch) {
    if (t.binaryCountdown >= 1) return handleBinary(t, ch);
    if (t.classes.escapeByte[ch]) return handleEscape(t, ch);
    const CharsetTables& charsets = t.charsets;
    const int cs = t.charsetIndex;
    const CharsetPair& pair = charsets.pair[cs];
    if ((ch >= 'a' && ch <= 'z') || pair.inLower(ch)) {
        if (cs > 0 && pair.inLower(ch)) ch = charsets.pair[0].lowerChar[pair.lowerPos[ch]];
        return handleLower(t, ch);
    }
    if ((ch >= 'A' && ch <= 'Z') || pair.inUpper(ch)) {
        if (cs > 0 && pair.inUpper(ch)) ch = charsets.pair[0].upperChar[pair.upperPos[ch]];
        return handleUpper(t, ch);
    }
    return handleOther(t, ch);
}

}  // namespace

bool isTextCharacter(int ch) {
    if (textTransform().textOptions & OPTION_PURE_TEXT) return true;
    return (ch >= 32 && ch <= 127) || ch == 10 || ch == 13;
}

int readChar() {
    TextTransform& t = textTransform();
    int ch;
    if (t.pushback == 1024) {
        t.pushback = 32;
        ch = 32;
    } else if (t.pushback != 0) {
        ch = t.pushback;
        t.pushback = 0;
    } else {
        ch = readInput(t);
        if ((t.textOptions & OPTION_LF_SPACE_SWAP) && t.lastChar == 10) {
            if (ch == 32) {
                const int d = readInput(t);
                if (d == 32) t.pushback = 1024;
                ch = d;
            } else {
                t.pushback = ch;
                ch = 32;
            }
        }
    }
    t.lastChar = ch;
    t.charIndex += 1;
    if (ch > 127 && (t.textOptions & OPTION_UTF8)) {
        if (ch != 0xC2 && ch != 0xC3) return requestRestart(t);
        const int d = readInput(t);
        if (d < 0x80 || d > 0xBF) return requestRestart(t);
        ch = (ch - 0xC2) * 64 + d;
    }
    return ch;
}

void encodeBody(File& input, File& output, std::int32_t inputSize) {
    TextTransform& t = textTransform();
    t.input = &input;
    t.output = &output;
    t.inputSize = inputSize;
    t.inputEnded = false;
    t.binaryCountdown = 0;
    t.binaryRunLength = 32;
    t.wordLength = 0;
    t.capState = 0;
    t.prev = 0;
    t.lineStart = 0;
    t.eolKind = EOL_UNDECIDED;
    t.binaryRunCount = 0;
    t.lineModelStale = true;
    t.charIndex = -1;
    int ch = readChar();
    for (;;) {
        if (t.restartRequested || abortText) return;
        if (t.inputEnded) {
            flushWord(t);
            return;
        }
        ch = handleChar(t, ch);
    }
}

void encodeWord(const std::uint8_t* word, int length, int capState) {
    TextTransform& t = textTransform();
    if (length <= 0) return;
    if (length > MAX_COLLECTED_WORD) length = MAX_COLLECTED_WORD;
    std::uint8_t letters[WORD_BUFFER_SIZE];
    std::memcpy(letters, word, static_cast<std::size_t>(length));
    int flag = 0;
    if (capState != 0 && (t.textOptions & OPTION_CAPITAL_CONVERSION)) {
        flag = capState == 1 ? CODE_FIRST_UPPER : CODE_ALL_UPPER;
        const int lowered = capState == 1 ? 1 : length;
        for (int i = 0; i < lowered; ++i) letters[i] = static_cast<std::uint8_t>(t.charsets.lowerPair0(letters[i]));
    }
    auto writeFlag = [&] {
        if (flag) put(t, flag);
    };
    if (!(t.textOptions & OPTION_USE_DICTIONARY) || length < 3) {
        writeFlag();
        writeLiteral(letters, length);
        return;
    }
    if (const std::int32_t w = findWord(t, letters, length)) {
        writeFlag();
        writeCodeword(w);
        return;
    }
    if (t.textOptions & OPTION_TRY_SHORTER_WORD) {
        std::int32_t best = 0;
        int bestLength = 0;
        for (int i = t.shorterWordBase + 3; i <= length - 1; ++i) {
            if (const std::int32_t w = findWord(t, letters, i)) {
                best = w;
                bestLength = i;
            }
        }
        if (best) {
            writeFlag();
            writeCodeword(best);
            writeLiteral(letters + bestLength, length - bestLength);
            return;
        }
        for (int j = length - 1; j >= 7; --j) {
            if (const std::int32_t w = findWord(t, letters + (length - j), j)) {
                writeFlag();
                writeLiteral(letters, length - j);
                writeCodeword(w);
                return;
            }
        }
    }
    writeFlag();
    writeLiteral(letters, length);
}

void writeLiteral(const std::uint8_t* letters, int count) {
    TextTransform& t = textTransform();
    const int cs = t.charsetIndex;
    for (int i = 0; i < count; ++i) put(t, cs > 0 ? t.charsets.toPair(cs, letters[i]) : letters[i]);
}

int codewordBytes(std::int32_t wordNumber, std::uint8_t* bytes) {
    const TextTransform& t = textTransform();
    const CodewordSpace& s = t.space;
    if (wordNumber < 1 || wordNumber >= s.capacity || s.n1 <= 0) return 0;
    auto R = [&](std::int64_t rank) { return static_cast<std::uint8_t>(t.classes.rankCodeByte[rank & 255]); };
    const std::int64_t n1 = s.n1, n2 = s.n2, n3 = s.n3;
    const std::int64_t b2 = s.block2, b3 = s.block3;
    const std::int64_t i = wordNumber - 1;
    if (i < n1) {
        bytes[0] = R(i);
        return 1;
    }
    if (i < n1 + b2) {
        const std::int64_t j = i - n1;
        bytes[0] = R(n1 + j / n1);
        bytes[1] = R(j % n1);
        return 2;
    }
    if (i < n1 + b2 + b3) {
        const std::int64_t j = i - n1 - b2;
        bytes[0] = R(n1 + n2 + j / b2);
        bytes[1] = R(n1 + (j % b2) / n1);
        bytes[2] = R(j % n1);
        return 3;
    }
    const std::int64_t j = i - n1 - b2 - b3;
    bytes[0] = R(n1 + n2 + n3 + j / b3);
    bytes[1] = R(n1 + n2 + (j % b3) / b2);
    bytes[2] = R(n1 + (j % b2) / n1);
    bytes[3] = R(j % n1);
    return 4;
}

void writeCodeword(std::int32_t wordNumber) {
    TextTransform& t = textTransform();
    std::uint8_t bytes[4];
    const int count = codewordBytes(wordNumber, bytes);
    for (int k = 0; k < count; ++k) put(t, bytes[k]);
}

}  // namespace korvo
