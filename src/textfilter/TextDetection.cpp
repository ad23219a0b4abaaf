// Text detection: sampling, statistics, dictionary matching and the
// decisions that narrow the option word.
#include "textfilter/TextDetection.hpp"

#include <string>
#include <vector>

#include "textfilter/DictionaryName.hpp"
#include "textfilter/TextOptions.hpp"
#include "textfilter/TextRun.hpp"

namespace korvo {

int samplingPlan(std::int64_t size, int blockSize, int blockCount, SampleBlock* blocks, std::int64_t& nominal) {
    const std::int64_t g = size - 2000;
    std::int64_t length = blockSize;
    std::int64_t count = blockCount;
    if (count < 1) count = 1;
    // When the blocks do not fit, one block covers everything after the first 2000 bytes. Size
    // 12000 with five blocks of 4000 gives a single block of 10000.
    if (g < length * count) {
        count = 1;
        length = g;
    }
    nominal = length > 0 ? length * count : 0;
    if (length <= 0) return 0;
    // The stride is at least the block length, so blocks do not overlap. Size 102000 with five
    // blocks of 4000 gives starts at 2000, 22000 and so on up to 82000. The caller's array needs
    // room for blockCount entries, and for at least one.
    const std::int64_t stride = g / count;
    for (std::int64_t k = 0; k < count; ++k) blocks[k] = {2000 + k * stride, length};
    return static_cast<int>(count);
}

namespace {

bool isAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Sampler {
    const TextRun& run;
    File& file;
    // This refers to the option word in the detection record, so a UTF-8 bit cleared during
    // sampling stays cleared for the decisions afterwards.
    std::int32_t& options;
    std::int32_t* counts;
    std::int64_t samplePos = 0;
    int prevByte = 0;
    std::string word;
    std::int32_t lastPos[256] = {};
    std::int32_t distCount[1024] = {};
    int bestDist = 0;
    std::int64_t controlCount = 0, markupCount = 0;
    std::int64_t lfSingleSpace = 0, lfInText = 0, lfOther = 0;
    std::int64_t punctAfterLetter = 0, punctOther = 0;
    bool highByte = false;
    std::vector<std::int64_t> hits;

    Sampler(const TextRun& run, File& file, TextDetection& detection)
        : run(run), file(file), options(detection.options), counts(detection.sampleByteCounts),
          hits(run.catalog().names.size() + 1, 0) {}

    int next() {
        ++samplePos;
        return file.getByte();
    }
    int lower(int b) const { return run.foldingCharsets.foldToLower(b); }
    bool catalogueLetter(int b) const { return b >= 0 && b < 256 && run.catalog().letters[b]; }

    void lookup() {
        // A word listed by several dictionaries scores a hit for each of them. Dividing the stored
        // id by the ids per entry gives the catalogue index.
        auto range = run.catalog().sampleIndex.equal_range(word);
        for (auto it = range.first; it != range.second; ++it) {
            const std::size_t entry = static_cast<std::size_t>(it->second / kSampleIdsPerEntry);
            if (entry < hits.size()) hits[entry] += 1;
        }
    }

    // Processes one sampled byte and returns the next byte to process.
    int process(int c) {
        if (c > 127) highByte = true;
        if (options & OPTION_UTF8) {
            if (c == 0xC2 || c == 0xC3) {
                const int u = file.getByte();
                // Folds a two-byte sequence into one value: 0xC3 0xA9 gives 64 + 0xA9 = 0xE9. The
                // result is at most 255, which keeps the count index in range.
                if (u >= 0x80 && u <= 0xBF) c = (c - 0xC2) * 64 + u;
                else options &= ~OPTION_UTF8;
            } else if (c > 127) {
                options &= ~OPTION_UTF8;
            }
        }
        counts[c] += 1;
        // Tallies how far back the same byte last occurred, leaving out immediate repeats. A
        // distance that dominates hints at fixed-length records and is tested at the end of
        // detectText.
        if (c != prevByte) {
            const std::int64_t d = samplePos - lastPos[c];
            lastPos[c] = static_cast<std::int32_t>(samplePos);
            if (d >= 0 && d < 1024) {
                distCount[d] += 1;
                if (distCount[d] > distCount[bestDist]) bestDist = static_cast<int>(d);
            }
        }
        if ((c < 32 && c != 9 && c != 10 && c != 13) || (c >= 128 && !catalogueLetter(c))) ++controlCount;
        if (c == '<' || c == '>') ++markupCount;
        if (catalogueLetter(c) || isAsciiLetter(c)) {
            const int l = lower(c);
            word.push_back(static_cast<char>(l));
            // Cutting at 1023 letters bounds the buffer when the sample is one endless run of
            // letters.
            if (word.size() == 1023) {
                lookup();
                word.clear();
            }
            prevByte = l;
            return next();
        }
        if (word.size() >= 3) lookup();
        word.clear();
        int s = c;
        if (c == 13) s = next();
        if (s == 10) {
            int d = next();
            if (d == ' ') {
                d = next();
                // Counts only lines indented by exactly one space, the case that the line-feed
                // space swap serves.
                if (d != ' ') ++lfSingleSpace;
            }
            const int ld = lower(d);
            const int lp = lower(prevByte);
            // A line end between two letters looks like wrapped running text. One after a full
            // stop or before a digit counts as other.
            if (ld >= 'a' && ld <= 'z' && lp >= 'a' && lp <= 'z') ++lfInText;
            else ++lfOther;
            prevByte = 10;
        } else if (s > 32) {
            if (isAsciiLetter(prevByte)) ++punctAfterLetter;
            else ++punctOther;
            prevByte = s;
        }
        return next();
    }
};

int bestEntry(const TextRun& run, const std::vector<std::int64_t>& hits, bool shortOnes) {
    int best = -1;
    std::int64_t bestScore = 0;
    for (std::size_t k = 0; k < run.catalog().names.size(); ++k) {
        if (isShortDictionaryName(run.catalog().names[k]) != shortOnes) continue;
        std::int64_t score = hits[k];
        // The short dictionary chosen last time gets a 50 percent bonus, so similar files tend to
        // share one: 70 hits score 10500 and beat another's 100 hits at 10000. The stored hits
        // stay unscaled for the later thresholds.
        if (shortOnes) score *= (static_cast<std::int32_t>(k) == run.previousShortDictIndex) ? 150 : 100;
        // The strict comparison leaves ties with the lower index and returns -1 when no entry has
        // a hit.
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int>(k);
        }
    }
    return best;
}

}  // namespace

std::int32_t detectText(File& file, int blockSize, int blockCount, TextRun& run) {
    // The catalogue must be filled first, because the Sampler sizes its hit table from it.
    run.discoverDictionaries();
    TextDetection& detection = run.detection;
    detection.options = kMode3Options;
    for (std::int32_t& c : detection.sampleByteCounts) c = 0;
    const std::int64_t size = file.size();
    const int count = blockCount > 0 ? blockCount : 1;
    std::vector<SampleBlock> blocks(static_cast<std::size_t>(count));
    std::int64_t sampleSize = 0;
    const int used = samplingPlan(size, blockSize, blockCount, blocks.data(), sampleSize);

    Sampler s(run, file, detection);
    for (int k = 0; k < used; ++k) {
        file.seek(blocks[static_cast<std::size_t>(k)].start);
        s.samplePos = blocks[static_cast<std::size_t>(k)].start + 1;
        int c = file.getByte();
        // The length counts processed items, and one item can take several bytes, such as a CR LF
        // pair, so a block may read past its nominal end.
        for (std::int64_t n = 0; n < blocks[static_cast<std::size_t>(k)].length && c >= 0; ++n) c = s.process(c);
    }

    file.rewind();
    std::int32_t& options = detection.options;
    if (!s.highByte) options &= ~OPTION_UTF8;
    // The thresholds below scale with the nominal sample size and shrink by
    // a markup factor when '<' and '>' are frequent.
    std::int64_t S = sampleSize;
    const std::int64_t T = S / 25;
    std::int64_t F = 1;
    // With S = 100000, T is 4000; 9000 angle brackets give F = 3 and lower the dictionary
    // threshold from 961 to 320 hits.
    if (s.markupCount > T && T > 0) F = s.markupCount / T + 1;

    int mainIndex = bestEntry(run, s.hits, false);
    int shortIndex = bestEntry(run, s.hits, true);
    const std::int64_t mainHits = mainIndex >= 0 ? s.hits[static_cast<std::size_t>(mainIndex)] : 0;
    if (shortIndex >= 0) {
        const std::int64_t shortHits = s.hits[static_cast<std::size_t>(shortIndex)];
        // A short dictionary must beat the main one outright, because equal hits already drop it.
        if (shortHits < S / (82 * F) || shortHits < 10 || (mainIndex >= 0 && mainHits >= shortHits)) shortIndex = -1;
    }
    detection.mainDictIndex = mainIndex;
    detection.shortDictIndex = shortIndex;
    run.previousShortDictIndex = shortIndex;
    std::int64_t chosenHits = mainHits;
    if (shortIndex >= 0) chosenHits += s.hits[static_cast<std::size_t>(shortIndex)];
    detection.mainTagLength = mainIndex >= 0 ? tagLength(run.catalog().names[static_cast<std::size_t>(mainIndex)], false) : 0;
    detection.shortTagLength =
        shortIndex >= 0 ? tagLength(run.catalog().names[static_cast<std::size_t>(shortIndex)], true) : 0;

    if (s.controlCount > T) {
        options &= ~(OPTION_PURE_TEXT | OPTION_WORD_SURROUNDING_MODELING | OPTION_EOL_CODING);
        // Doubling S raises the thresholds that follow, while T and F keep their earlier values.
        // For S = 100000 the dictionary then needs 1923 hits instead of 961.
        S *= 2;
    }
    if ((detection.mainTagLength <= 0 && detection.shortTagLength <= 0) || chosenHits < S / (104 * F) || chosenHits < 25)
        options &= ~OPTION_USE_DICTIONARY;
    if (2 * s.punctOther > s.punctAfterLetter) options &= ~OPTION_WORD_SURROUNDING_MODELING;
    const std::int64_t lfInText = s.lfInText;
    // Besides dropping the option, this test protects the divisions by lfInText below.
    if (lfInText <= 0) {
        options &= ~OPTION_EOL_CODING;
    } else if (options & OPTION_EOL_CODING) {
        // For S = 100000 the swap needs 633 to 9999 line ends inside text and more than 1886 lines
        // indented by one space. It tolerates a ratio of other line ends up to 5, whereas plain
        // line-end coding gives up at 4.
        if (S / 158 < lfInText && lfInText < S / 10 && s.lfOther / lfInText < 6 && s.lfSingleSpace > S / 53) {
            options |= OPTION_LF_SPACE_SWAP;
        } else if (lfInText < S / 158 || lfInText > S / 10 || s.lfOther / lfInText > 3) {
            options &= ~OPTION_EOL_CODING;
        }
    }
    if (!(options & OPTION_USE_DICTIONARY)) {
        options &= ~(OPTION_CAPITAL_CONVERSION | OPTION_WORD_SURROUNDING_MODELING);
        // With neither a dictionary nor line-end coding left, the whole option word is cleared.
        if (!(options & OPTION_EOL_CODING)) options = 0;
    }
    // A distance of 200 seen 400 times gives 80000 and counts as strongly periodic data. As pure
    // text is already off here, the next test then returns 0.
    if (std::int64_t{s.bestDist} * s.distCount[s.bestDist] > 65536 && !(options & OPTION_PURE_TEXT))
        options &= ~OPTION_USE_DICTIONARY;
    if (!(options & (OPTION_PURE_TEXT | OPTION_USE_DICTIONARY))) options = 0;
    return options;
}

}  // namespace korvo
