// Word encoder: the input reader, the character handlers of the body, and
// the writers of words, codewords and literal letters.
#include "textfilter/WordEncoder.hpp"

#include <cstring>

#include "textfilter/TextOptions.hpp"

namespace korvo {

namespace {

// Turns the characters of the input into body bytes: letters are collected into words, written as
// a case flag plus a codeword or literal letters, while other characters are copied, escaped or
// passed to the line-break model. encodeBody drives the loop: handleChar picks a handler, and the
// handler returns the next character to handle, so one that has looked ahead hands its lookahead
// on. The handlers share the collected word, the previous character, the character index and the
// binary countdown. A pending word must be written before whatever follows it, or the output order
// breaks. Both end and restart return -1, so the loop tells them apart by flags.
bool isAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The pushback value that delivers a space now and another one next.
constexpr int kTwoSpaces = 1024;
// The pushback value that ends the input after a stand-in character.
constexpr int kInputEnd = 2048;
// Delivered in place of a space that ends the input right after a line feed
// under the line-feed space rule. The decoder drops a space after a line
// feed and gives back the one dropped before any other character, so the
// space returns only before a character; the file's size ends the decoded
// entry right after the space, before the stand-in.
constexpr int kFinalSpaceStandIn = 'x';

}  // namespace

WordEncoder::WordEncoder(std::int32_t options, const Dictionary& dictionary, LineBreakModel& lines, File& input,
                         File& output, std::int32_t inputSize)
    : options_(options), dictionary_(dictionary), lines_(lines), input_(input), output_(output),
      inputSize_(inputSize) {}

int WordEncoder::readInput() {
    const int c = input_.getByte();
    if (c < 0) inputEnded_ = true;
    return c;
}

// A character that breaks the assumption of UTF-8 input: start over without it.
int WordEncoder::requestRestart() {
    options_ &= ~OPTION_UTF8;
    restartRequested_ = true;
    return -1;
}

// Under the line-feed space rule the character after a line feed is changed: LF 'a' is delivered
// as LF, space, 'a'; LF, space, 'a' as LF, 'a'; and two spaces after LF become three. Pushed-back
// characters skip the rule, since they have already been through it.
int WordEncoder::readChar() {
    int ch;
    if (pushback_ != 0) {
        ch = pushback_;
        pushback_ = 0;
        if (ch == kTwoSpaces) {
            pushback_ = 32;
            ch = 32;
        } else if (ch == kInputEnd) {
            inputEnded_ = true;
            ch = -1;
        }
    } else {
        ch = readInput();
        if ((options_ & OPTION_LF_SPACE_SWAP) && lastChar_ == 10) {
            if (ch == 32) {
                int d = readInput();
                if (d == 32) pushback_ = kTwoSpaces;
                if (d < 0) {
                    inputEnded_ = false;
                    pushback_ = kInputEnd;
                    d = kFinalSpaceStandIn;
                }
                ch = d;
            } else {
                pushback_ = ch;
                ch = 32;
            }
        }
    }
    lastChar_ = ch;
    // Counts delivered characters, not input bytes: a two-byte UTF-8 sequence counts once, and so
    // does the final -1.
    charIndex_ += 1;
    if (ch > 127 && (options_ & OPTION_UTF8)) {
        if (ch != 0xC2 && ch != 0xC3) return requestRestart();
        const int d = readInput();
        if (d < 0x80 || d > 0xBF) return requestRestart();
        // Folds the pair to one value from 128 to 255: C3 A9 gives 1 * 64 + 169 = 233. An end of
        // input in place of the second byte is -1, which fails the range test above and restarts.
        ch = (ch - 0xC2) * 64 + d;
    }
    return ch;
}

// The word number of a dictionary word, 0 on a miss (numbers at or above the
// capacity count as misses).
std::int32_t WordEncoder::findWord(const std::uint8_t* bytes, int length) const {
    const std::int32_t w = dictionary_.wordHash.lookup(dictionary_.words, bytes, length);
    return w < dictionary_.space.capacity ? w : 0;
}

void WordEncoder::flushWord() {
    if (wordLength_ > 0) encodeWord(wordBuffer_, wordLength_, capitals_);
    wordLength_ = 0;
}

void WordEncoder::append(int ch) {
    wordBuffer_[wordLength_++] = static_cast<std::uint8_t>(ch);
    // Cutting here keeps the write above inside the buffer. The next letter then finds an empty
    // word and sets its case afresh.
    if (wordLength_ == kMaxCollectedWord) {
        encodeWord(wordBuffer_, kMaxCollectedWord, capitals_);
        wordLength_ = 0;
    }
}

// Copies bytes unescaped until binaryRunLength_ text characters have come in a row; a non-text
// byte starts the countdown again. No word is pending here, because handleEscape flushes before it
// starts the countdown.
int WordEncoder::handleBinary(int ch) {
    if (isTextCharacter(options_, ch)) {
        if (--binaryCountdown_ == 0) {
            lineModelStale_ = true;
            // When non-text bytes are frequent, the stretch goes on and later ones need 128 text
            // characters to end. With 2000 counted at index 2000, 200000 / 7000 = 28 passes the
            // limit; the added 5000 keeps a short binary start from passing it, as 1000 at index
            // 1000 gives only 16.
            if (std::int64_t{binaryRunCount_} * 100 / (std::int64_t{charIndex_} + 5000) > 25)
                binaryRunLength_ = binaryCountdown_ = 128;
        }
    } else {
        binaryCountdown_ = binaryRunLength_;
        binaryRunCount_ += 1;
    }
    put(ch);
    return readChar();
}

int WordEncoder::handleEscape(int ch) {
    flushWord();
    put(kEscapeCode);
    put(ch);
    if (!(options_ & OPTION_PURE_TEXT) && !isTextCharacter(options_, ch)) binaryCountdown_ = binaryRunLength_;
    prev_ = ch;
    return readChar();
}

int WordEncoder::handleLower(int ch) {
    if (wordLength_ == 0) {
        capitals_ = Capitals::Lower;
        append(ch);
    } else if (capitals_ != Capitals::AllUpper) {
        append(ch);
    } else {
        // A lower-case letter after two or more capitals splits the run: "ABc" becomes the
        // all-upper word "AB", the end mark and a new word "c".
        encodeWord(wordBuffer_, wordLength_, Capitals::AllUpper);
        if (options_ & OPTION_CAPITAL_CONVERSION) put(kUpperEndCode);
        wordBuffer_[0] = static_cast<std::uint8_t>(ch);
        wordLength_ = 1;
        capitals_ = Capitals::Lower;
    }
    prev_ = ch;
    return readChar();
}

int WordEncoder::handleUpper(int ch) {
    if (wordLength_ == 0) {
        capitals_ = Capitals::FirstUpper;
        append(ch);
    } else if (capitals_ == Capitals::FirstUpper && wordLength_ == 1) {
        // A single capital counts as FirstUpper until a second one follows directly, so "I" and
        // "It" share a case and "IT" becomes AllUpper.
        capitals_ = Capitals::AllUpper;
        append(ch);
    } else if (capitals_ == Capitals::AllUpper) {
        append(ch);
    } else {
        // A capital after a lower-case letter starts a new word: "camelCase" is written as "camel"
        // and "Case".
        encodeWord(wordBuffer_, wordLength_, capitals_);
        wordLength_ = 0;
        capitals_ = Capitals::FirstUpper;
        append(ch);
    }
    prev_ = ch;
    return readChar();
}

// A space, a line feed or a CR LF pair under end-of-line coding; n is the
// lookahead. Returns the next character to handle.
int WordEncoder::handleSeparator(int ch, int n) {
    // Counts are reset lazily, before the first separator and again at the first one after a
    // binary stretch has run out.
    if (lineModelStale_) {
        lines_.resetCounts();
        lineModelStale_ = false;
    }
    const LineEndKind lineEnd = lines_.lineEnd();
    if (ch == 13) {
        // Once line ends are settled as LF, a CR is an ordinary byte, and the LF after it is
        // returned to be handled by itself.
        if (lineEnd == LineEndKind::Lf) {
            put(13);
            prev_ = 13;
            return n;
        }
        const int m = readChar();
        // One character more than n has been read, hence the minus 1. For "abc" both line ends
        // give length 4: with LF the lookahead is 4 past the line start, with CR LF it is 5.
        const int context = LineBreakModel::context(prev_, m, charIndex_ - lineStart_ - 1);
        if (context != kNoLineContext) {
            lines_.encodeBreak(context, true);
            put(32);
            if (lineEnd == LineEndKind::Undecided) lines_.encodeLineEnd(LineEndKind::CrLf);
        } else {
            put(kCrLfCode);
        }
        lineStart_ = charIndex_;
        prev_ = 10;
        return m;
    }
    if (ch == 10 && lineEnd == LineEndKind::CrLf) {
        put(10);
        lineStart_ = charIndex_;
        prev_ = 10;
        return n;
    }
    // Spaces are coded here as well as line feeds. Both are written as 32 where a context exists,
    // so only the model's decision tells them apart; without a context the character itself is
    // written.
    const int context = LineBreakModel::context(prev_, n, charIndex_ - lineStart_);
    if (context != kNoLineContext) {
        const bool isBreak = ch == 10;
        lines_.encodeBreak(context, isBreak);
        put(32);
        if (isBreak && lineEnd == LineEndKind::Undecided) lines_.encodeLineEnd(LineEndKind::Lf);
    } else {
        put(ch);
    }
    // The lookahead has been read already, so charIndex_ is the index of the next line's first
    // character.
    if (ch == 10) lineStart_ = charIndex_;
    prev_ = ch;
    return n;
}

// Punctuation after a word is made to look like a word of its own; the
// decoder drops the inserted space.
void WordEncoder::writePunctuation(int ch, int n) {
    if ((options_ & OPTION_WORD_SURROUNDING_MODELING) && ch > 32) {
        if (isAsciiLetter(prev_)) {
            // The index is that of the lookahead, so in the plain three-byte input "Hi!" it is 3
            // at the "!", and the final mark is written without the inserted pair.
            if (charIndex_ < inputSize_) {
                put(32);
                put(kJoinCode);
            }
            put(ch);
        } else if (n >= 'a' && n <= 'z') {
            put(ch);
            put(kUpperEndCode);
            put(32);
        } else {
            put(ch);
        }
    } else {
        put(ch);
    }
    prev_ = ch;
}

int WordEncoder::handleOther(int ch) {
    flushWord();
    const int n = readChar();
    if ((options_ & OPTION_EOL_CODING) && (ch == 32 || ch == 10 || (ch == 13 && n == 10)))
        return handleSeparator(ch, n);
    writePunctuation(ch, n);
    return n;
}

// The order of tests matters: binary stretches bypass escaping, and escape bytes are caught before
// they can count as letters. The character must not be -1, as it indexes tables; encodeBody checks
// its flags first.
int WordEncoder::handleChar(int ch) {
    if (binaryCountdown_ >= 1) return handleBinary(ch);
    if (dictionary_.classes.escapeByte[ch]) return handleEscape(ch);
    const CharsetTables& charsets = dictionary_.charsets;
    const int cs = dictionary_.charsetIndex;
    const CharsetPair& pair = charsets.pair[cs];
    const CharsetPair& folding = charsets.pair[kFoldingPair];
    if ((ch >= 'a' && ch <= 'z') || pair.inLower(ch)) {
        // Letters of another character set are moved to the folding pair, so that words are
        // collected and looked up in one set; writeLiteral maps them back.
        if (cs != kFoldingPair && pair.inLower(ch)) ch = folding.lowerChar[pair.lowerPos[ch]];
        return handleLower(ch);
    }
    if ((ch >= 'A' && ch <= 'Z') || pair.inUpper(ch)) {
        if (cs != kFoldingPair && pair.inUpper(ch)) ch = folding.upperChar[pair.upperPos[ch]];
        return handleUpper(ch);
    }
    return handleOther(ch);
}

bool WordEncoder::encodeBody(bool stopped) {
    int ch = readChar();
    for (;;) {
        // With `stopped` the first character has been read but not handled, so nothing is written,
        // yet a restart it caused is still reported.
        if (restartRequested_ || stopped) return !restartRequested_;
        if (inputEnded_) {
            flushWord();
            return true;
        }
        ch = handleChar(ch);
    }
}

// Tries the whole word, then its longest known prefix, then its longest known suffix, and falls
// back to literal letters. Each way out writes the case flag once, before the word's first byte.
// Without capital conversion there is no flag and the lookup sees the capitals as they are.
void WordEncoder::encodeWord(const std::uint8_t* word, int length, Capitals capitals) {
    if (length <= 0) return;
    if (length > kMaxCollectedWord) length = kMaxCollectedWord;
    std::uint8_t letters[kWordBufferSize];
    std::memcpy(letters, word, static_cast<std::size_t>(length));
    int flag = 0;
    if (capitals != Capitals::Lower && (options_ & OPTION_CAPITAL_CONVERSION)) {
        flag = capitals == Capitals::FirstUpper ? kFirstUpperCode : kAllUpperCode;
        const int lowered = capitals == Capitals::FirstUpper ? 1 : length;
        for (int i = 0; i < lowered; ++i)
            letters[i] = static_cast<std::uint8_t>(dictionary_.charsets.foldToLower(letters[i]));
    }
    auto writeFlag = [&] {
        if (flag) put(flag);
    };
    if (!(options_ & OPTION_USE_DICTIONARY) || length < 3) {
        writeFlag();
        writeLiteral(letters, length);
        return;
    }
    if (const std::int32_t w = findWord(letters, length)) {
        writeFlag();
        writeCodeword(w);
        return;
    }
    if (options_ & OPTION_TRY_SHORTER_WORD) {
        std::int32_t best = 0;
        int bestLength = 0;
        // Lengths rise, so a later hit replaces a shorter one and the longest prefix wins.
        for (int i = kShorterWordBase + 3; i <= length - 1; ++i) {
            if (const std::int32_t w = findWord(letters, i)) {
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
        // Lengths fall, so the first hit is the longest suffix. A 10-letter word is tried from its
        // second, third and fourth letters.
        for (int j = length - 1; j >= 7; --j) {
            if (const std::int32_t w = findWord(letters + (length - j), j)) {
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

void WordEncoder::writeLiteral(const std::uint8_t* letters, int count) {
    const int cs = dictionary_.charsetIndex;
    for (int i = 0; i < count; ++i) put(cs > kFoldingPair ? dictionary_.charsets.toPair(cs, letters[i]) : letters[i]);
}

void WordEncoder::writeCodeword(std::int32_t wordNumber) {
    std::uint8_t bytes[4];
    const int count = codewordBytes(dictionary_, wordNumber, bytes);
    for (int k = 0; k < count; ++k) put(bytes[k]);
}

// Lower word numbers get shorter codewords, and the rank range of the first byte tells the length.
// The test of n1 also guards the divisions below.
int codewordBytes(const Dictionary& dictionary, std::int32_t wordNumber, std::uint8_t* bytes) {
    const CodewordSpace& s = dictionary.space;
    if (wordNumber < 1 || wordNumber >= s.capacity || s.n1 <= 0) return 0;
    auto byteOfRank = [&](std::int64_t rank) {
        return static_cast<std::uint8_t>(dictionary.classes.rankCodeByte[rank & 255]);
    };
    const std::int64_t n1 = s.n1, n2 = s.n2, n3 = s.n3;
    const std::int64_t b2 = s.block2, b3 = s.block3;
    const std::int64_t i = wordNumber - 1;
    if (i < n1) {
        bytes[0] = byteOfRank(i);
        return 1;
    }
    if (i < n1 + b2) {
        // With n1 = 100, n2 = 20 and block2 = 2000, word 351 has i = 350 and j = 250, giving ranks
        // 102 and 50.
        const std::int64_t j = i - n1;
        bytes[0] = byteOfRank(n1 + j / n1);
        bytes[1] = byteOfRank(j % n1);
        return 2;
    }
    if (i < n1 + b2 + b3) {
        // The first byte picks a block of block2 words and the rest is split as for two bytes.
        // With the same sizes, j = 2345 gives ranks 121, 103 and 45.
        const std::int64_t j = i - n1 - b2;
        bytes[0] = byteOfRank(n1 + n2 + j / b2);
        bytes[1] = byteOfRank(n1 + (j % b2) / n1);
        bytes[2] = byteOfRank(j % n1);
        return 3;
    }
    const std::int64_t j = i - n1 - b2 - b3;
    bytes[0] = byteOfRank(n1 + n2 + n3 + j / b3);
    bytes[1] = byteOfRank(n1 + n2 + (j % b3) / b2);
    bytes[2] = byteOfRank(n1 + (j % b2) / n1);
    bytes[3] = byteOfRank(j % n1);
    return 4;
}

}  // namespace korvo
