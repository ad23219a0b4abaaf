#include "textfilter/TextRun.hpp"

#include <utility>

namespace korvo {

TextRun::TextRun(std::string dictionaryDirectory) : directory_(std::move(dictionaryDirectory)) {
    if (!directory_.empty() && directory_.back() != '/') directory_.push_back('/');
}

void TextRun::discoverDictionaries() {
    if (catalog.sampleIndex.empty()) catalog.discover(directory_, foldingCharsets);
}

void TextRun::streamDecoded(DecodeStatus status) {
    if (status == DecodeStatus::Corrupt) corruptStreamMet_ = true;
    if (status == DecodeStatus::DictionaryMissing) dictionaryMissingMet_ = true;
}

}  // namespace korvo
