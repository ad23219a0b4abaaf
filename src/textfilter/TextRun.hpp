// TextRun: what the text transform keeps from one file to the next within
// one run of the program. The archive layer creates one per run and passes
// it down; everything else of the transform belongs to one encoder or one
// decoder and dies with it.
//
// Each field below changes what later files become, which is why it lives
// across files: the file order of a new archive is keyed by the last
// detection's choices (also for files that skip detection), detection
// favours the previous short dictionary and folds letters to lower case with
// the charset tables of the most recent dictionary load (the verification
// decoder's included), and after a corrupt stream the run transforms no
// further text.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "textfilter/CharsetTables.hpp"
#include "textfilter/DictionaryCache.hpp"
#include "textfilter/DictionaryCatalog.hpp"
#include "textfilter/DictionarySet.hpp"

namespace korvo {

// The choices of one text detection: the option word, the main and short
// dictionaries (catalogue indices, -1 for none) with the lengths of their
// tags, and the byte counts of the sample that choose a charset pair.
struct TextDetection {
    std::int32_t options = 0;
    std::int32_t mainDictIndex = 0;
    std::int32_t shortDictIndex = 0;
    std::int32_t mainTagLength = 0;
    std::int32_t shortTagLength = 0;
    std::int32_t sampleByteCounts[256] = {};
};

// How a decoded stream ended.
enum class DecodeStatus {
    Ok,
    Corrupt,            // a damaged stream; reported
    DictionaryMissing,  // a complete stream whose dictionary could not be loaded; reported
    Undecodable,        // a stream left incomplete by its encoder: nothing to decode, nothing wrong stored
    Stopped,            // not decoded: an earlier stream of the run was corrupt
};

class TextRun {
public:
    // The program's dictionaries (programDictionaries()). The run keeps its
    // dictionary loads and its catalogue in `shared` when given (which the
    // caller keeps for other runs), else in a cache of its own.
    explicit TextRun(DictionaryCache* shared = nullptr);
    // The dictionaries of `dictionaryDirectory` (a '/' is added when it does
    // not end with one; empty: none), with the built-in ones `builtIn`
    // beside them.
    explicit TextRun(std::string dictionaryDirectory, DictionaryCache* shared = nullptr,
                     std::span<const BuiltInDictionary> builtIn = {});
    TextRun(const TextRun&) = delete;
    TextRun& operator=(const TextRun&) = delete;

    const DictionarySet& dictionarySet() const { return set_; }
    // Where the dictionary of file name `name` is read from.
    DictionarySource dictionarySource(const std::string& name) const { return set_.source(name); }

    // Builds the catalogue while it holds no sample word (so a directory
    // without dictionaries is searched again for the next file).
    void discoverDictionaries();
    const DictionaryCatalog& catalog() const { return *catalog_; }

    // Loads that later streams (and, with a shared cache, later runs) can
    // share: they change nothing a file becomes, a shared load equals a fresh
    // one.
    DictionaryCache& dictionaries() { return *dictionaries_; }

    // Keeps the charset tables of a dictionary load that has just ended.
    void loadEnded(const CharsetTables& charsets) { foldingCharsets = charsets; }

    // Takes note of how a stream's decoding ended.
    void streamDecoded(DecodeStatus status);
    // True once a stream of the run was corrupt: later streams are neither
    // encoded nor decoded.
    bool corruptStreamMet() const { return corruptStreamMet_; }
    // True when a stream was corrupt or could not be decoded for want of its
    // dictionary: the run ends with a failure.
    bool streamFailed() const { return corruptStreamMet_ || dictionaryMissingMet_; }

    TextDetection detection;
    std::int32_t previousShortDictIndex = -1;
    CharsetTables foldingCharsets;

private:
    DictionarySet set_;
    DictionaryCache ownDictionaries_;
    DictionaryCache* dictionaries_;
    std::shared_ptr<const DictionaryCatalog> catalog_ = std::make_shared<const DictionaryCatalog>();
    bool corruptStreamMet_ = false;
    bool dictionaryMissingMet_ = false;
};

}  // namespace korvo
