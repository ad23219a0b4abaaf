/*
 * Settles where dictionaries are found and cached, fetches the catalogue on demand, and latches
 * decoding failures for the rest of the run.
 */
#include "textfilter/TextRun.hpp"

#include <utility>

namespace korvo {

TextRun::TextRun(std::string dictionaryDirectory, DictionaryCache* shared)
    : directory_(std::move(dictionaryDirectory)), dictionaries_(shared ? shared : &ownDictionaries_) {
    // An empty directory stays empty; a slash would turn it into the root.
    if (!directory_.empty() && directory_.back() != '/') directory_.push_back('/');
}

void TextRun::discoverDictionaries() {
    if (catalog_->sampleIndex.empty()) catalog_ = dictionaries_->discover(directory_, foldingCharsets);
}

void TextRun::streamDecoded(DecodeStatus status) {
    if (status == DecodeStatus::Corrupt) corruptStreamMet_ = true;
    if (status == DecodeStatus::DictionaryMissing) dictionaryMissingMet_ = true;
}

}  // namespace korvo
