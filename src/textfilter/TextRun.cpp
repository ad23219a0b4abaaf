/*
 * Sets up a run's dictionary source and cache, fills its catalogue on demand and records stream
 * failures.
 */
#include "textfilter/TextRun.hpp"

#include <utility>

namespace korvo {

TextRun::TextRun(DictionaryCache* shared)
    : set_(programDictionaries()), dictionaries_(shared ? shared : &ownDictionaries_) {}

TextRun::TextRun(std::string dictionaryDirectory, DictionaryCache* shared, std::span<const BuiltInDictionary> builtIn)
    : set_{builtIn, std::move(dictionaryDirectory)}, dictionaries_(shared ? shared : &ownDictionaries_) {
    // An empty directory stays empty, since adding the slash would turn it into the root.
    if (!set_.directory.empty() && set_.directory.back() != '/') set_.directory.push_back('/');
}

void TextRun::discoverDictionaries() {
    if (catalog_->sampleIndex.empty()) catalog_ = dictionaries_->discover(set_, foldingCharsets);
}

void TextRun::streamDecoded(DecodeStatus status) {
    // The flags are only ever set, so a later good stream does not hide an earlier failure.
    if (status == DecodeStatus::Corrupt) corruptStreamMet_ = true;
    if (status == DecodeStatus::DictionaryMissing) dictionaryMissingMet_ = true;
}

}  // namespace korvo
