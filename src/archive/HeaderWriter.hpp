// The header of a new archive: the identification line with the level
// character, one entry line per file ("size TAB name", CR LF), then the byte
// 0x1A that ends the header. The header lists the files in sortKey order, so
// every file is classified once before the header is written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/EntryLine.hpp"
#include "archive/ExclusionPatterns.hpp"
#include "platform/File.hpp"
#include "platform/FileMetadata.hpp"
#include "platform/InputFile.hpp"

namespace korvo {

class ArchiveReporter;
class TextRun;

// "korvo -+<level>\r\n": the '+' announces the integrity record after the
// body (see IntegrityRecord).
void writeIdentification(File& archive, char levelChar);

// True when the entry line of `name` with `size` can be read back as it was
// written: no line feed, carriage return or 0x1A in the name, and the line
// within the reader's 511 bytes.
bool storableName(const std::string& name, std::int64_t size);

// Why `stored` cannot be the name of an entry of `size` bytes ("no name
// left to store", "name cannot be stored in an archive"), null when it can.
const char* unstorableReason(const std::string& stored, std::int64_t size);
// Why an input is left out whose stored name another input has, or whose
// name cannot be stored.
inline constexpr const char kNameAlreadyStored[] = "name already stored";
inline constexpr const char kNameNotStorable[] = "name cannot be stored in an archive";

// Writes the entry line of one file ("size TAB stored name") and adds its
// size to `total`. When the sizes reach 2 GB in sum the error line
// "-1\tError: over 2 GB" is written instead (no 0x1A follows, so the archive
// reads as incomplete), the reporter told, and the run fails.
void writeHeaderLine(File& archive, const std::string& storedName, std::int64_t size, std::int64_t& total,
                     ArchiveReporter& report);

// How the names of a new archive are taken: read below `below` (empty: the
// current directory) and stored as given, those `excluded` matches left out.
struct InputChoice {
    std::string below;
    ExclusionPatterns excluded;
};

// An input named one by one rather than walked (a library's caller adds
// them): the file at `path`, or the `bytes` in memory, stored under
// `stored` as it is (a name storableName accepts). A file is read as named
// (a directory is left out); bytes in memory are classified by their
// stored name, which `path` then holds too. `attributes` are recorded for
// the entry instead of a file's own mode and time (bytes in memory have
// none unless given).
struct GivenInput {
    std::string path;
    std::string stored;
    std::optional<std::span<const std::uint8_t>> bytes;
    std::optional<FileMetadata> attributes;
};

// The inputs of a new archive: `names` walked and stored as the program
// stores them (directories expanded, how `choice` says), then `given`.
struct NewInputs {
    std::vector<std::string> names;
    InputChoice choice;
    std::vector<GivenInput> given;
};

// One entry of a new archive's header: its line (size and stored name) and
// the path its file is read from (the stored name can differ: see
// storedNameFor), or its bytes in memory, and the attributes recorded
// instead of the file's.
struct NewEntry {
    EntryLine line;
    std::string source;
    std::optional<WalkedFile> walked;
    std::optional<std::span<const std::uint8_t>> bytes;
    std::optional<FileMetadata> attributes;
};

// A stream on bytes in memory (empty ones included), for reading; closed
// when it cannot be had, errno saying why.
File openBytes(std::span<const std::uint8_t> bytes);

// What the header of a new archive holds, for the coding pass.
struct NewHeader {
    std::vector<NewEntry> entries;  // in header order
    // An input was missing, unreadable, not a regular file, or had a name
    // that could not be stored: reported, left out, and the run ends with 1.
    bool inputsLeftOut = false;
};

// Writes the whole header of a new archive to `file` (at its start) and
// flushes it: the identification line, the entry lines of the inputs that
// are regular files or bytes in memory with a name that can be stored (a
// directory named stands for the regular files below it; the archive itself
// is never one of its files) in sortKey order, and the 0x1A. Every input
// left out is reported; a failure to write is reported under `archiveName`
// and the run fails.
NewHeader writeNewHeader(File& file, const std::string& archiveName, char levelChar, const NewInputs& inputs,
                         TextRun& text, ArchiveReporter& report);

}  // namespace korvo
