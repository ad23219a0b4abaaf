// Text decoder: stream header, body steps, held separators and the decode
// state machine.
#include "textfilter/TextDecoder.hpp"

#include <optional>

#include "textfilter/DictionaryName.hpp"
#include "textfilter/OptionBytes.hpp"
#include "textfilter/TextOptions.hpp"

namespace korvo {

namespace {

// Reads a length byte and that many bytes. Length 0 gives an empty tag, which readHeader takes as
// "no dictionary of this kind".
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

}  // namespace

TextDecoder::TextDecoder(TextRun& run, TextReporter& report) : run_(run), report_(report) {}

// Returns false so that readHeader can report and fail in one statement; the status makes next()
// stop decoding.
bool TextDecoder::corrupt() {
    report_.corruptStream(CorruptPart::Stream);
    status_ = DecodeStatus::Corrupt;
    return false;
}

// Reports a tail that ran out, once per stream.
void TextDecoder::checkTail() {
    if (lines_.tailExhausted() && !tailReported_) {
        tailReported_ = true;
        report_.corruptStream(CorruptPart::LineBreakTail);
        status_ = DecodeStatus::Corrupt;
    }
}

int TextDecoder::takeBodyByte() {
    // The limit keeps the tail, which follows the body in the source, from being decoded as text.
    // -1 marks the end of the body.
    if (bodyTaken_ >= bodyLength_ || !source_) return -1;
    const int c = source_->getByte();
    bodyTaken_ += 1;
    if (bytesRead_) *bytesRead_ += 1;
    return c;
}

void TextDecoder::append(int byte) {
    if (outputFill_ < kOutputBufferSize) outputBuffer_[outputFill_++] = static_cast<std::uint8_t>(byte);
}

// Undoes the UTF-8 folding and the line-feed space rule of the input reader.
void TextDecoder::outputStep(int x) {
    // Callers update lastChar_ after this call, so it still names the character before x. A space
    // after a line feed is dropped, and before anything else one is added: 10, 'a' gives a line
    // feed, a space and 'a', while 10, 32, 'a' gives a line feed and 'a'.
    if ((options_ & OPTION_LF_SPACE_SWAP) && lastChar_ == 10) {
        if (x == 32) return;
        append(32);
    }
    // A folded byte becomes its two-byte UTF-8 form: 233 (0xE9) gives 0xC3, 0xA9.
    if (x > 127 && (options_ & OPTION_UTF8)) {
        append(0xC0 | (x >> 6));
        append(0x80 | (x & 0x3F));
    } else {
        append(x);
    }
}

// Applies the pending case to one byte, emits it and fetches the next. A non-letter ends an
// upper-case run, but a letter keeps it going. Case is looked up in the stream's own pair, unlike
// for codewords, whose words are cased in the folding pair.
void TextDecoder::decodeLiteral(int b) {
    const CharsetTables& charsets = dictionary_->charsets;
    const int cs = dictionary_->charsetIndex;
    const bool letter = (b >= 'a' && b <= 'z') || charsets.pair[cs].inLower(b);
    if (upperRun_ && !letter) {
        upperRun_ = false;
    } else if (upperRun_) {
        b = charsets.upperIn(cs, b);
    } else if (firstUpperPending_) {
        firstUpperPending_ = false;
        b = charsets.upperIn(cs, b);
    }
    emitChar(b);
    lookahead_ = takeBodyByte();
}

// The word number of the codeword that starts with b, or 0 when the body ends
// inside it.
std::int64_t TextDecoder::readWordNumber(int b) {
    const std::int32_t* rank = dictionary_->classes.codeByteRank;
    const CodewordSpace& space = dictionary_->space;
    const std::int64_t n1 = space.n1, n2 = space.n2, n3 = space.n3;
    const std::int64_t b2 = space.block2, b3 = space.block3;
    const std::int64_t s0 = rank[b];
    // Ranks below n1 end a codeword; higher ones ask for another byte. One-byte codewords give the
    // numbers 1 to n1, and longer ones are numbered after all shorter ones.
    if (s0 < n1) return s0 + 1;
    std::int64_t base;
    if (s0 < n1 + n2) base = n1 * (s0 - n1);
    else if (s0 < n1 + n2 + n3) base = b2 * (s0 - n1 - n2);
    else base = b3 * (s0 - n1 - n2 - n3);
    int x = takeBodyByte();
    if (x < 0) return 0;
    const std::int64_t s1 = rank[x];
    // With n1 = 4, ranks 5 and 2 give base 4 * (5 - 4) = 4 and the number 4 + 4 + 2 + 1 = 11.
    if (s1 < n1) return n1 + base + s1 + 1;
    base += s1 < n1 + n2 ? n1 * (s1 - n1) : b2 * (s1 - n1 - n2);
    x = takeBodyByte();
    if (x < 0) return 0;
    const std::int64_t s2 = rank[x];
    // With n1 = 4, n2 = 2 and block2 = 8, ranks 6, 5 and 3 give base 8 * 0 + 4 * 1 = 4 and the
    // number 4 + 8 + 4 + 3 + 1 = 20.
    if (s2 < n1) return n1 + b2 + base + s2 + 1;
    if (s2 < n1 + n2) base += n1 * (s2 - n1);
    x = takeBodyByte();
    if (x < 0) return 0;
    const std::int64_t s3 = rank[x];
    if (s3 < n1) base += s3;
    else report_.codewordNotEnded();
    return n1 + b2 + b3 + base + 1;
}

void TextDecoder::decodeCodeword(int b) {
    const WordTable& words = dictionary_->words;
    const CharsetTables& charsets = dictionary_->charsets;
    const std::int64_t w = readWordNumber(b);
    // Word numbers start at 1, so the 0 of a body that ended inside the codeword is caught here
    // together with numbers past the table.
    if (w < 1 || w >= words.wordCount || w >= words.indexSize()) {
        corrupt();
        return;
    }
    const std::int32_t number = static_cast<std::int32_t>(w);
    const int length = words.length(number);
    const std::uint8_t* letters = words.word(number);
    // Works on a copy, because the word table may be shared through the cache and must not change.
    for (int i = 0; i < length; ++i) wordBuffer_[i] = letters[i];
    if (firstUpperPending_ && length > 0) {
        wordBuffer_[0] = static_cast<std::uint8_t>(charsets.upperIn(kFoldingPair, wordBuffer_[0]));
        firstUpperPending_ = false;
    }
    // Case is changed before the conversion to the stream's pair below, because upperIn is asked
    // here for letters of the folding pair.
    if (upperRun_)
        for (int i = 0; i < length; ++i)
            wordBuffer_[i] = static_cast<std::uint8_t>(charsets.upperIn(kFoldingPair, wordBuffer_[i]));
    const int cs = dictionary_->charsetIndex;
    for (int i = 0; i < length; ++i) emitChar(cs > kFoldingPair ? charsets.toPair(cs, wordBuffer_[i]) : wordBuffer_[i]);
    lookahead_ = takeBodyByte();
}

// Reads the header, loads the dictionaries it names, primes the line-break model from the tail and
// leaves the source at the body with the first byte in lookahead_. On failure status_ tells
// whether the stream is corrupt, was never finished or lacks its dictionary.
bool TextDecoder::readHeader(File& source, std::int64_t& bytesRead) {
    source_ = &source;
    bytesRead_ = &bytesRead;
    const std::int64_t size = source.size();
    source.rewind();
    std::uint32_t field = 0;
    bool ok = source.readBigEndian32(field);
    const std::int64_t streamLength = field;
    const int option1 = source.getByte();
    const int option2 = source.getByte();
    // A length field still 0 is the placeholder of an encoder whose dictionary
    // load failed: that stream was never finished and is not corrupt; it
    // cannot be decoded, and verification drops the transform.
    if (ok && streamLength == 0) {
        status_ = DecodeStatus::Undecodable;
        return false;
    }
    if (!ok || option1 < 0 || option2 < 0) return corrupt();
    const std::optional<std::int32_t> options = decodeOptionBytes(option1, option2);
    if (!options) return corrupt();
    options_ = *options;

    // Header: length, two option bytes, and with a dictionary its charset
    // pair and the two tags.
    std::int64_t headerLength = 6;
    std::string shortTag, mainTag;
    int charsetIndex = dictionary_->charsetIndex;
    if (options_ & OPTION_USE_DICTIONARY) {
        const int cs = source.getByte();
        if (cs < 0 || cs >= kCharsetPairs || !readTag(source, shortTag) || !readTag(source, mainTag)) return corrupt();
        charsetIndex = cs;
        // Nine is the length field (4), the option bytes (2), the charset pair (1) and the two tag
        // length bytes (2). An empty short tag and the main tag "en" make 11.
        headerLength = 9 + static_cast<std::int64_t>(shortTag.size()) + static_cast<std::int64_t>(mainTag.size());
    }
    const DictionarySource shortSource = run_.dictionarySource(dictionaryFileName(shortTag, true));
    const DictionarySource mainSource = run_.dictionarySource(dictionaryFileName(mainTag, false));
    // Null sample counts make the load keep the charset pair read from the header. An empty tag
    // passes null, so the file name built from it is not used.
    const DictionaryLoad load = run_.dictionaries().load(mainTag.empty() ? nullptr : &mainSource,
                                                       shortTag.empty() ? nullptr : &shortSource, options_, nullptr,
                                                       charsetIndex, report_);
    dictionary_ = load.dictionary;
    // Runs after a failed load too: the dictionary is never null, and its charset tables are what
    // detection folds with next.
    run_.loadEnded(dictionary_->charsets);
    if (!load.loaded) {
        // A complete stream whose dictionary is missing cannot be decoded; an
        // encoder that failed the same way left an incomplete one.
        status_ = streamLength == size ? DecodeStatus::DictionaryMissing : DecodeStatus::Undecodable;
        return false;
    }
    // Even an empty body needs the header and the four bytes of the tail length: 10 bytes without
    // a dictionary.
    if (streamLength > size || streamLength < headerLength + 4) return corrupt();
    // The tail length is the last four bytes of the source and the tail lies
    // just before them, wherever the length field says the stream ends.
    source.seek(size - 4);
    ok = source.readBigEndian32(field);
    const std::int64_t tailLength = field;
    // Keeps the body length computed below from going negative.
    if (!ok || tailLength > streamLength - headerLength - 4) {
        // With bytes past the stream in the source (left by an encoder's
        // restart) nothing can be decoded, but no stored stream is corrupt.
        if (ok && size > streamLength) {
            status_ = DecodeStatus::Undecodable;
            return false;
        }
        return corrupt();
    }
    if (tailLength != 0) {
        source.seek(size - 4 - tailLength);
        lines_.loadTail(source, tailLength);
        checkTail();
    }
    // The tail had to be read first, since decoding the body already needs its decisions; now the
    // source goes back to the body.
    source.seek(headerLength);
    // Counts everything but the body, whose bytes takeBodyByte adds one by one.
    bytesRead += headerLength + tailLength + 4;
    // A stream of 100 bytes with a 6-byte header and a 10-byte tail has a body of 100 - 6 - 10 - 4
    // = 80.
    bodyLength_ = streamLength - headerLength - tailLength - 4;
    lookahead_ = bodyLength_ > 0 ? takeBodyByte() : -1;
    return true;
}

// Decodes one unit, starting at lookahead_, and leaves the byte after it there. A step may produce
// no output, as for a case code or a space that emitChar holds back.
void TextDecoder::decodeStep() {
    int b = lookahead_;
    if (b < 0) return;
    // Inside a binary run bytes are copied as they are, with no codes, words or held separators.
    if (binaryCountdown_ >= 1) {
        outputStep(b);
        lastChar_ = b;
        charIndex_ += 1;
        if (isTextCharacter(options_, b)) {
            if (--binaryCountdown_ == 0) {
                // Only marks the counts; emitChar resets them when it next needs the model.
                lineModelStale_ = true;
                // Once non-text bytes exceed a quarter, runs become 128 long and the current one
                // goes on. The 5000 damps the start of a stream: at charIndex_ 5001 the divisor is
                // 10000, so 2600 such bytes give 26 and pass, while 2500 give 25 and do not.
                if (std::int64_t{binaryRunCount_} * 100 / (std::int64_t{charIndex_} - 1 + 5000) > 25)
                    binaryRunLength_ = binaryCountdown_ = 128;
            }
        } else {
            // A non-text byte restarts the count, so a run ends only after binaryRunLength_ text
            // characters in a row.
            binaryCountdown_ = binaryRunLength_;
            binaryRunCount_ += 1;
        }
        lookahead_ = takeBodyByte();
        return;
    }
    if ((options_ & OPTION_USE_DICTIONARY) && dictionary_->classes.codeByte[b]) {
        decodeCodeword(b);
        return;
    }
    if (dictionary_->classes.escapeByte[b]) {
        switch (b) {
        case kEscapeCode: {
            firstUpperPending_ = false;
            upperRun_ = false;
            // The escaped byte goes straight to emitChar, so it is taken neither as a code nor as
            // a letter to be cased. If it is not text, it also starts a binary run, unless the
            // stream is pure text.
            const int x = takeBodyByte();
            if (x < 0) {
                corrupt();
                return;
            }
            emitChar(x);
            if (!(options_ & OPTION_PURE_TEXT) && !isTextCharacter(options_, x)) binaryCountdown_ = binaryRunLength_;
            break;
        }
        case kJoinCode:
            // Drops the held space, so the next character follows directly on what came before it.
            if (heldSeparator_ == 32) heldSeparator_ = -1;
            break;
        case kCrLfCode:
            emitChar(13);
            // Goes through decodeLiteral so that the line feed ends an upper-case run. That call
            // also fetches the next byte, hence the return: falling through would lose one.
            decodeLiteral(10);
            return;
        case kFirstUpperCode:
            firstUpperPending_ = true;
            upperRun_ = false;
            break;
        case kAllUpperCode:
            upperRun_ = true;
            break;
        case kUpperEndCode: {
            upperRun_ = false;
            firstUpperPending_ = false;
            int next = takeBodyByte();
            // One space after this code belongs to it and is not output.
            if (next == 32) next = takeBodyByte();
            lookahead_ = next;
            return;
        }
        default:
            break;
        }
        lookahead_ = takeBodyByte();
        return;
    }
    decodeLiteral(b);
}

// Holds each space back until the next character is known, since the line-break model needs both
// neighbours to tell a space from a line break. A ch of -1 only releases what is held.
void TextDecoder::emitChar(int ch) {
    if (heldSeparator_ != 32 && ch == 32) {
        heldSeparator_ = 32;
        return;
    }
    if (heldSeparator_ == 32) {
        int d = 32;
        if (options_ & OPTION_EOL_CODING) {
            if (lineModelStale_) {
                lines_.resetCounts();
                lineModelStale_ = false;
            }
            // lineStart_ is the index of the last line feed itself, so the first character after
            // it is in column 1.
            const int context = LineBreakModel::context(prevChar_, ch, charIndex_ - lineStart_);
            if (context != kNoLineContext) {
                if (lines_.decodeBreak(context)) d = 10;
                checkTail();
            }
            if (d == 10) {
                // Decoded right after the first break decision, the place the encoder coded it;
                // reading it at another point would put the range decoder out of step.
                if (lines_.lineEnd() == LineEndKind::Undecided) {
                    lines_.decodeLineEnd();
                    checkTail();
                }
                if (lines_.lineEnd() == LineEndKind::CrLf) {
                    outputStep(13);
                    lastChar_ = 13;
                    charIndex_ += 1;
                }
                lineStart_ = charIndex_;
            }
        }
        outputStep(d);
        lastChar_ = d;
        charIndex_ += 1;
        // The held separator has gone out and the new space takes its place, so heldSeparator_
        // stays 32.
        if (ch == 32) {
            prevChar_ = d;
            return;
        }
        heldSeparator_ = -1;
    }
    if (ch == 10) lineStart_ = charIndex_;
    prevChar_ = ch;
    if (ch < 0) return;
    outputStep(ch);
    lastChar_ = ch;
    charIndex_ += 1;
}

// Returns one decoded byte per call, or -1 at the end. The first call reads the header; later
// calls empty the output buffer before decoding further, since each step starts by resetting it.
int TextDecoder::next(File& source, std::int64_t& bytesRead) {
    if (phase_ == Phase::NotStarted) {
        if (run_.corruptStreamMet()) {
            // Another stream of the run was already found corrupt, so this one is not even opened.
            status_ = DecodeStatus::Stopped;
            lookahead_ = -1;
        } else if (!readHeader(source, bytesRead)) {
            lookahead_ = -1;
        }
        outputFill_ = outputRead_ = 0;
        phase_ = Phase::Decoding;
    }
    const bool stopped = run_.corruptStreamMet() || status_ == DecodeStatus::Corrupt;
    if (phase_ == Phase::Decoding && stopped) phase_ = Phase::Finished;
    if (phase_ == Phase::Decoding) {
        if (lookahead_ != -1) {
            if (outputRead_ < outputFill_) return outputBuffer_[outputRead_++];
            do {
                outputFill_ = outputRead_ = 0;
                decodeStep();
                // Ends without releasing a held space; what the failing step had put in the buffer
                // is still returned.
                if (status_ == DecodeStatus::Corrupt) {
                    phase_ = Phase::Finished;
                    break;
                }
            } while (outputFill_ == 0 && lookahead_ != -1);
            if (outputRead_ < outputFill_) return outputBuffer_[outputRead_++];
        }
        if (phase_ == Phase::Decoding) {
            // The body is used up: a separator still held is added behind any unread bytes, and
            // the last line then hands out both over the following calls.
            emitChar(-1);
            phase_ = Phase::Finished;
        }
    }
    return outputRead_ < outputFill_ ? outputBuffer_[outputRead_++] : -1;
}

}  // namespace korvo
