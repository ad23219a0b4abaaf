// MessageText: the words of every event the engine and the archive layer
// report, one pure function per event. The program prints them (its console
// reporter) and the library hands them to its caller (notices, the error
// text of a handle), so both say the same thing in the same words.
//
// Every text comes without a line feed and without the program's name. The
// lines of standard error are the notices and failures; the transform's and
// the filters' warnings are lines of standard output; an entry's line on
// standard output is made of pieces: entryBegun, then transformAccepted or
// imageFound (each with its trailing blank, as printed), then one ending.
// Names are shown printable (see printable); counts take their ending from
// plural.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/ArchiveReporter.hpp"
#include "model/ImageNotice.hpp"
#include "textfilter/TextReporter.hpp"

namespace korvo::message {

// ---- standard error: the inputs of a new archive
std::string inputLeftOut(const std::string& path, const std::string& why);
std::string specialFileLeftOut(const std::string& path);
std::string storedNamesShortened();
std::string walkLeftOut(int symbolicLinks, int emptyDirectories);
std::string sizesTooLarge();
std::string inputChanged(const std::string& path, const std::string& how);
std::string inputNotArchived(const std::string& path);

// ---- standard error: the archive
std::string entryFailed(const std::string& archive, const std::string& name, const std::string& outcome);
std::string notAnArchive(const std::string& archive);
std::string archiveIncomplete(const std::string& archive);
std::string archiveDamaged(const std::string& archive, std::size_t line);
std::string archiveTruncated(const std::string& archive, const std::string& name);
std::string trailingData(const std::string& archive, std::int64_t bytes);
std::string archiveFailsCheck(const std::string& archive);
std::string archiveUnchecked(const std::string& archive);
// A new archive finished under its temporary name whose final name was
// taken meanwhile (by another run): it is not replaced.
std::string createdMeanwhile(const std::string& archive);
// `name` cannot be worked on, `why` ("not a regular file", ...).
std::string refused(const std::string& name, const std::string& why);
// A dictionary file under the name of a built-in one, never read.
std::string dictionaryShadowed(const std::string& path);

// ---- standard error: the system
// "name: <the system's text for errno value `error`>".
std::string systemError(const std::string& name, int error);
// The model tables of `level` could not be had (-1: the level is not known).
std::string outOfMemory(int level);

// ---- standard output: the transform's and the filters' warnings
std::string corruptStream(CorruptPart part);
std::string codewordNotEnded();
std::string dictionaryNotOpened(const std::string& path);
std::string charsetLinesDiffer(const std::string& path, int pair);
std::string transformDiffers(int type, std::int64_t position, int original, int decoded);
std::string transformMisread(int type, std::int64_t read, std::int64_t written);

// ---- standard output: the pieces of an entry's line
std::string entryBegun(std::int64_t size, const std::string& name);
std::string transformAccepted(std::int64_t length, int type);
std::string imageFound(ImageKind kind, int width, int height, int samples);
// The endings.
std::string entryCompressed(std::int64_t growth);
std::string entryExtracted();
std::string entryIdentical();
std::string entryDiffers(const EntryDifference& difference);
std::string entryFileLonger();
std::string entrySkipped();
std::string entryNotCompared(const std::string& why);
std::string entryNotExtracted(const std::string& why);
std::string entryTruncated();

}  // namespace korvo::message
