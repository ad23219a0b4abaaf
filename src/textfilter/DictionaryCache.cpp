/*
 * Answers dictionary loads and catalogue discovery from earlier results where they still fit. A
 * load first runs openFiles, whatever is cached, because the key needs the chosen charset pair and
 * the identities of the opened files; only a miss goes on to readWords. Discovery compares the
 * directory listing and file identities with the previous ones, and on a match replays its effect
 * on the caller's charset tables.
 */
#include "textfilter/DictionaryCache.hpp"

#include <cstring>
#include <utility>

namespace korvo {

DictionaryLoad DictionaryCache::load(const DictionarySource* mainSource, const DictionarySource* shortSource,
                                     std::int32_t options, const std::int32_t* sampleCounts, int charsetIndex,
                                     TextReporter& report) {
    auto fresh = std::make_shared<Dictionary>();
    fresh->charsetIndex = charsetIndex;
    DictionaryFiles files;
    if (!fresh->openFiles(files, mainSource, shortSource, options, sampleCounts, report)) return {fresh, false};
    if (!files.useDictionary) {
        // Nothing read: byte classes only, as cheap to build as to look up.
        const bool loaded = fresh->readWords(files, options, report);
        return {fresh, loaded};
    }

    Key key;
    key.hasMain = mainSource != nullptr;
    key.hasShort = shortSource != nullptr;
    if (mainSource) key.mainSource = *mainSource;
    if (shortSource) key.shortSource = *shortSource;
    key.options = options;
    // Taken after openFiles, which may have replaced the caller's pair with one chosen from the
    // sample counts.
    key.charsetIndex = fresh->charsetIndex;
    key.main = files.main.identity();
    // Without a short dictionary the identity stays the default, so two such loads compare equal
    // here.
    key.shortFile = files.shortFile.isOpen() ? files.shortFile.identity() : FileIdentity{};
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!(entries_[i].key == key)) continue;
        // Moves the hit to the back, so that the front stays the least recently used entry, the
        // one dropped below.
        Entry hit = std::move(entries_[i]);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        entries_.push_back(std::move(hit));
        return {entries_.back().dictionary, true};
    }

    if (!fresh->readWords(files, options, report)) return {fresh, false};
    if (entries_.size() == kKept) entries_.erase(entries_.begin());
    entries_.push_back(Entry{std::move(key), fresh});
    return {fresh, true};
}

std::shared_ptr<const DictionaryCatalog> DictionaryCache::discover(const DictionarySet& set,
                                                                   CharsetTables& charsets) {
    std::vector<std::string> names = set.directoryFiles();
    std::vector<FileIdentity> files;
    files.reserve(names.size());
    for (const std::string& name : names) files.push_back(identityOf(set.directory + name));
    // Compares the address and size of the built-in table, not its contents.
    const bool sameBuiltIn = discovery_.builtIn.data() == set.builtIn.data() &&
                             discovery_.builtIn.size() == set.builtIn.size();
    if (discovery_.catalog && sameBuiltIn && discovery_.directory == set.directory && discovery_.names == names &&
        discovery_.files == files) {
        // Discovery rewrites the lower-case lines alone.
        if (!discovery_.catalog->names.empty()) {
            // Skipped for an empty catalogue: discovery then read no file and left the caller's
            // tables untouched.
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
    catalog->discover(set, charsets);
    // The charset tables are copied after discover has changed them, since a later match restores
    // from this copy.
    discovery_ = Discovery{set.directory, set.builtIn, std::move(names), std::move(files), catalog, charsets};
    return catalog;
}

}  // namespace korvo
