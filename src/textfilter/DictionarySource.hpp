// DictionarySource: where the bytes of one dictionary are read from, a
// built-in dictionary or a file.
#pragma once

#include <string>

#include "platform/File.hpp"
#include "textfilter/BuiltInDictionary.hpp"

namespace korvo {

struct DictionarySource {
    // The file's path, or the name of the built-in dictionary: what reports
    // name.
    std::string path;
    const BuiltInDictionary* builtIn = nullptr;
    // No directory to read it from (a set of built-in dictionaries alone):
    // it is never opened.
    bool unavailable = false;

    // A stream on its bytes (closed when the file cannot be opened).
    File open() const;
    // What tells its bytes from other bytes: the file's identity; none for a
    // built-in one, whose bytes never change (the pointer tells those apart).
    FileIdentity identity() const;
    bool operator==(const DictionarySource&) const = default;
};

}  // namespace korvo
