// DictionarySet: the dictionaries a run can use, those built into the
// program and the files of a dictionary directory. A file under the name of
// a built-in dictionary is not used: the built-in one is, so that an archive
// never depends on what lies beside the program.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "textfilter/BuiltInDictionary.hpp"
#include "textfilter/DictionarySource.hpp"

namespace korvo {

struct DictionarySet {
    std::span<const BuiltInDictionary> builtIn;
    std::string directory;  // ends with '/'; empty: none, the built-in ones alone

    // The dictionary of file name `name`: the built-in one of that name,
    // else the file of that name in the directory.
    DictionarySource source(const std::string& name) const;
    // The built-in dictionary of that name, or null.
    const BuiltInDictionary* findBuiltIn(const std::string& name) const;
    // The dictionary files of the directory, sorted by byte order, with
    // those under a built-in name left out.
    std::vector<std::string> directoryFiles() const;
    // Those left out that matter: the paths of the directory's files under a
    // built-in name that hold other bytes than the built-in one (a copy of
    // it, as an earlier installation left beside the program, is not told).
    // Neither kind is ever used.
    std::vector<std::string> shadowedFiles() const;
};

// The executable's directory + "TextFilter/", or "TextFilter/" when the
// executable's path cannot be obtained.
std::string defaultDictionaryDirectory();

// The set the program uses: every built-in dictionary and the directory
// TextFilter/ beside the executable.
DictionarySet programDictionaries();

}  // namespace korvo
