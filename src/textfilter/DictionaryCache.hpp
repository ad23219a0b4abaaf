// DictionaryCache: the dictionary loads of one run, kept for the next stream
// that asks for the same load. Reading a large dictionary takes longer than
// coding a small file, and every text file of a new archive needs its
// dictionary twice (its encoder, then the decoder that verifies it): without
// the cache, a run over many small texts spends most of its time reading the
// same dictionary again and again.
//
// A load is the same as an earlier one when it names the same files (or the
// same built-in dictionaries), they are still the same (device, inode, size,
// modification time) and the
// options and the charset pair are the same: its tables are then equal to
// the earlier ones, which are shared (they are never changed after a load).
// Only loads that succeeded are kept, the two most recent.
//
// It also keeps the last catalogue, shared while the built-in dictionaries are
// the same and the directory lists the same dictionary files, each still the
// same. A run
// builds its catalogue once; a process that runs the program over and over
// (a fuzzing harness) can give every run one cache, and then builds it once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/File.hpp"
#include "textfilter/CharsetTables.hpp"
#include "textfilter/Dictionary.hpp"
#include "textfilter/DictionaryCatalog.hpp"
#include "textfilter/DictionarySet.hpp"
#include "textfilter/DictionarySource.hpp"
#include "textfilter/TextReporter.hpp"

namespace korvo {

struct DictionaryLoad {
    // Never null; after a failed load it holds what was read before the
    // failure (its charset tables are what detection folds with next).
    std::shared_ptr<const Dictionary> dictionary;
    bool loaded = false;
};

class DictionaryCache {
public:
    // Dictionary::load with the chosen or given charset pair `charsetIndex`
    // (see there), answered from the cache where it can be.
    DictionaryLoad load(const DictionarySource* mainSource, const DictionarySource* shortSource, std::int32_t options,
                        const std::int32_t* sampleCounts, int charsetIndex, TextReporter& report);
    // DictionaryCatalog::discover on `set`, with its effect on the lower-case
    // lines of `charsets`.
    std::shared_ptr<const DictionaryCatalog> discover(const DictionarySet& set, CharsetTables& charsets);

private:
    struct Key {
        DictionarySource mainSource;
        DictionarySource shortSource;
        bool hasMain = false;
        bool hasShort = false;
        std::int32_t options = 0;
        int charsetIndex = 0;
        FileIdentity main;
        FileIdentity shortFile;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const Dictionary> dictionary;
    };
    static constexpr std::size_t kKept = 2;
    std::vector<Entry> entries_;  // the most recent last

    struct Discovery {
        std::string directory;
        std::span<const BuiltInDictionary> builtIn;
        std::vector<std::string> names;
        std::vector<FileIdentity> files;
        std::shared_ptr<const DictionaryCatalog> catalog;
        CharsetTables charsets;  // their lower-case lines as discovery left them
    };
    Discovery discovery_;
};

}  // namespace korvo
