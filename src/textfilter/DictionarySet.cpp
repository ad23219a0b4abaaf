#include "textfilter/DictionarySet.hpp"

#include "platform/DirectorySearch.hpp"
#include "platform/ExecutablePath.hpp"
#include "textfilter/DictionaryName.hpp"

namespace korvo {

DictionarySource DictionarySet::source(const std::string& name) const {
    if (const BuiltInDictionary* found = findBuiltIn(name)) return {name, found};
    return {directory + name, nullptr};
}

const BuiltInDictionary* DictionarySet::findBuiltIn(const std::string& name) const {
    for (const BuiltInDictionary& d : builtIn)
        if (d.name == name) return &d;
    return nullptr;
}

std::vector<std::string> DictionarySet::directoryFiles() const {
    std::vector<std::string> kept;
    for (std::string& found : findFiles(directory, std::string(kDictionaryPattern)))
        if (!findBuiltIn(catalogueName(found))) kept.push_back(std::move(found));
    return kept;
}

std::vector<std::string> DictionarySet::shadowedFiles() const {
    std::vector<std::string> shadowed;
    for (const std::string& found : findFiles(directory, std::string(kDictionaryPattern)))
        if (findBuiltIn(catalogueName(found))) shadowed.push_back(directory + found);
    return shadowed;
}

std::string defaultDictionaryDirectory() {
    const std::string path = executablePath();
    if (path.empty()) return "TextFilter/";
    return directoryOf(path) + "TextFilter/";
}

DictionarySet programDictionaries() { return {builtInDictionaries(), defaultDictionaryDirectory()}; }

}  // namespace korvo
