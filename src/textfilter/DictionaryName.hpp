// DictionaryName: how dictionary files are named. A main dictionary is
// "tvx-" + tag + ".dic", a short one "tvx-short-" + tag + ".dic"; a stream
// header stores only the tags.
#pragma once

#include <string>
#include <string_view>

namespace korvo {

constexpr std::string_view kMainDictionaryPrefix = "tvx-";
constexpr std::string_view kShortDictionaryPrefix = "tvx-short-";
constexpr std::string_view kDictionarySuffix = ".dic";
// The shell pattern that finds every dictionary file.
constexpr std::string_view kDictionaryPattern = "tvx-*.dic";

inline bool isShortDictionaryName(const std::string& name) { return name.rfind(kShortDictionaryPrefix, 0) == 0; }

// Where a name's tag starts, and how long the tag of a name of that kind is
// (at most 0 when the name is too short to hold one).
constexpr std::size_t tagStart(bool isShort) {
    return isShort ? kShortDictionaryPrefix.size() : kMainDictionaryPrefix.size();
}
inline int tagLength(const std::string& name, bool isShort) {
    return static_cast<int>(name.size()) - static_cast<int>(tagStart(isShort) + kDictionarySuffix.size());
}

// The name the catalogue lists a dictionary file under: its file name with
// ASCII letters lower-cased.
inline std::string catalogueName(const std::string& fileName) {
    std::string name = fileName;
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return name;
}

// The file name of a dictionary with the given tag.
inline std::string dictionaryFileName(const std::string& tag, bool isShort) {
    return std::string(isShort ? kShortDictionaryPrefix : kMainDictionaryPrefix) + tag + std::string(kDictionarySuffix);
}

}  // namespace korvo
