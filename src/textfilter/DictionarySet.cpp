/*
 * Resolves dictionary names to sources, looking among the built-in dictionaries first and in the
 * directory second. Discovery lists the directory through directoryFiles, which leaves out files
 * under a built-in name, while shadowedFiles looks at just those files and picks the ones whose
 * bytes differ. An empty directory string turns off both searches and makes source() return an
 * unavailable source for a name that is not built in.
 */
#include "textfilter/DictionarySet.hpp"

#include <algorithm>
#include <vector>

#include "platform/DirectorySearch.hpp"
#include "platform/File.hpp"
#include "platform/ExecutablePath.hpp"
#include "textfilter/DictionaryName.hpp"

namespace korvo {

DictionarySource DictionarySet::source(const std::string& name) const {
    if (const BuiltInDictionary* found = findBuiltIn(name)) return {name, found};
    return {directory + name, nullptr, directory.empty()};
}

const BuiltInDictionary* DictionarySet::findBuiltIn(const std::string& name) const {
    for (const BuiltInDictionary& d : builtIn)
        if (d.name == name) return &d;
    return nullptr;
}

std::vector<std::string> DictionarySet::directoryFiles() const {
    std::vector<std::string> kept;
    if (directory.empty()) return kept;
    // The name is lower-cased for the comparison alone: with a built-in tvx-en.dic, a file
    // tvx-EN.dic is left out too, while a kept file keeps its own spelling, needed to open it.
    for (std::string& found : findFiles(directory, std::string(kDictionaryPattern)))
        if (!findBuiltIn(catalogueName(found))) kept.push_back(std::move(found));
    return kept;
}

namespace {

// Whether the file at `path` holds exactly `bytes`.
bool holdsBytes(const std::string& path, std::span<const unsigned char> bytes) {
    File file = File::open(path, "rb");
    // The size check avoids reading a file that cannot match. A file that cannot be opened counts
    // as different, so shadowedFiles lists it.
    if (!file || file.size() != static_cast<std::int64_t>(bytes.size())) return false;
    std::vector<unsigned char> held(bytes.size());
    return file.read(held.data(), held.size()) == held.size() && std::equal(held.begin(), held.end(), bytes.begin());
}

}  // namespace

std::vector<std::string> DictionarySet::shadowedFiles() const {
    std::vector<std::string> shadowed;
    if (directory.empty()) return shadowed;
    for (const std::string& found : findFiles(directory, std::string(kDictionaryPattern))) {
        const BuiltInDictionary* builtIn = findBuiltIn(catalogueName(found));
        if (builtIn && !holdsBytes(directory + found, builtIn->bytes)) shadowed.push_back(directory + found);
    }
    return shadowed;
}

std::string defaultDictionaryDirectory() {
    const std::string path = executablePath();
    // The fallback is relative, so it depends on the current working directory.
    if (path.empty()) return "TextFilter/";
    return directoryOf(path) + "TextFilter/";
}

DictionarySet programDictionaries() { return {builtInDictionaries(), defaultDictionaryDirectory()}; }

}  // namespace korvo
