// Creating a new archive: it is written under a temporary name beside its
// final name ("<archive>.korvo-XXXXXX", the name cut short when a directory
// entry could not hold it with the suffix) and renamed into place only when
// the run has completed. The header lists the files in sortKey order, so every
// file is classified once before the header is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/EntryLine.hpp"
#include "archive/ExclusionPatterns.hpp"
#include "platform/File.hpp"
#include "platform/InputFile.hpp"

namespace korvo {

class TextRun;

// How the names of a new archive are taken: read below `below` (empty: the
// current directory) and stored as given, those `excluded` matches left out.
struct InputChoice {
    std::string below;
    ExclusionPatterns excluded;
};

// The pattern of the temporary name of a new archive; its length is that of
// the temporary path.
std::string temporaryArchivePattern(const std::string& archiveName);

struct NewArchive {
    std::string temporaryPath;
    File file;  // open for writing at its start
};

// Creates the temporary file of a new archive with the permissions a new
// file gets (0666 under the umask). On failure reports it under the archive's
// name and the run fails.
NewArchive createTemporaryArchive(const std::string& archiveName);

// One entry of a new archive's header: its line (size and stored name) and
// the path its file is read from (the stored name can differ: see
// storedNameFor); for a file a directory walk found, also where the walk saw
// it, the only place it is opened.
struct NewEntry {
    EntryLine line;
    std::string source;
    std::optional<WalkedFile> walked;
};

// What the header of a new archive holds, for the coding pass.
struct NewHeader {
    std::vector<NewEntry> entries;  // in header order
    // An input was missing, unreadable, not a regular file, or had a name
    // that could not be stored: reported, left out, and the run ends with 1.
    bool inputsLeftOut = false;
};

// Writes the whole header of a new archive and closes it: the identification
// line, the entry lines of the inputs that are regular files with a name that
// can be stored (a directory stands for the regular files below it; the
// archive itself is never one of its files) in sortKey order, and the 0x1A.
// Every input left out is reported on standard error.
NewHeader writeNewHeader(NewArchive& archive, const std::string& archiveName, char levelChar,
                         const std::vector<std::string>& names, TextRun& text, const InputChoice& choice = {});

}  // namespace korvo
