/*
 * Answers dictionary loads and directory discovery from earlier results when the files behind them
 * have not changed. A load opens its files and settles the charset pair first, as the key needs
 * both, and reads the words only if no entry matches. Entries are handed out as shared pointers,
 * so a caller's tables outlive their removal from the list. Discovery lists the directory each
 * time and compares names and file identities before it reuses the catalogue, and then restores
 * the charset rows that a real discovery would have left.
 */
#include "textfilter/DictionaryCache.hpp"

#include <cstring>
#include <utility>

#include "platform/DirectorySearch.hpp"
#include "textfilter/DictionaryName.hpp"

namespace korvo {

DictionaryLoad DictionaryCache::load(const std::string* mainPath, const std::string* shortPath, std::int32_t options,
                                     const std::int32_t* sampleCounts, int charsetIndex, TextReporter& report) {
    auto fresh = std::make_shared<Dictionary>();
    fresh->charsetIndex = charsetIndex;
    DictionaryFiles files;
    if (!fresh->openFiles(files, mainPath, shortPath, options, sampleCounts, report)) return {fresh, false};
    if (!files.useDictionary) {
        // Nothing read: byte classes only, as cheap to build as to look up.
        const bool loaded = fresh->readWords(files, options, report);
        return {fresh, loaded};
    }

    Key key;
    key.hasMain = mainPath != nullptr;
    key.hasShort = shortPath != nullptr;
    if (mainPath) key.mainPath = *mainPath;
    if (shortPath) key.shortPath = *shortPath;
    key.options = options;
    // The pair settled by openFiles goes in, not the argument, which sample counts may have
    // overruled.
    key.charsetIndex = fresh->charsetIndex;
    // For a lone short dictionary this is the short file, opened in the main one's place; hasMain
    // keeps such a load apart from one that names the same file as main.
    key.main = files.main.identity();
    key.shortFile = files.shortFile.isOpen() ? files.shortFile.identity() : FileIdentity{};
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!(entries_[i].key == key)) continue;
        // The entry is moved out before erase closes the gap, then appended, which makes it the
        // last to be dropped.
        Entry hit = std::move(entries_[i]);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        entries_.push_back(std::move(hit));
        return {entries_.back().dictionary, true};
    }

    if (!fresh->readWords(files, options, report)) return {fresh, false};
    // The front entry is the one unused for longest. Failed loads have returned by now and push
    // nothing out.
    if (entries_.size() == kKept) entries_.erase(entries_.begin());
    entries_.push_back(Entry{std::move(key), fresh});
    return {fresh, true};
}

std::shared_ptr<const DictionaryCatalog> DictionaryCache::discover(const std::string& directory,
                                                                   CharsetTables& charsets) {
    std::vector<std::string> names = findFiles(directory, std::string(kDictionaryPattern));
    std::vector<FileIdentity> files;
    files.reserve(names.size());
    for (const std::string& name : names) files.push_back(identityOf(directory + name));
    if (discovery_.catalog && discovery_.directory == directory && discovery_.names == names &&
        discovery_.files == files) {
        // Discovery rewrites the lower-case lines alone.
        if (!discovery_.catalog->names.empty()) {
            // Skipped for an empty catalogue, because discovery then reads no file and leaves the
            // caller's rows alone.
            for (int k = 0; k < kCharsetPairs; ++k) {
                CharsetPair& to = charsets.pair[k];
                const CharsetPair& from = discovery_.charsets.pair[k];
                std::memcpy(to.lowerPos, from.lowerPos, sizeof to.lowerPos);
                std::memcpy(to.lowerChar, from.lowerChar, sizeof to.lowerChar);
                to.lowerLength = from.lowerLength;
            }
        }
        return discovery_.catalog;
    }
    auto catalog = std::make_shared<DictionaryCatalog>();
    catalog->discover(directory, charsets);
    // `charsets` is copied after discover() has run, so the copy holds the rows that a later hit
    // must restore.
    discovery_ = Discovery{directory, std::move(names), std::move(files), catalog, charsets};
    return catalog;
}

}  // namespace korvo
