/*
 * Builds the wording of each event from its arguments alone, keeping no state between calls, so
 * the program and the library can share it. Most names go through shown before they are joined to
 * the fixed words, while reasons and outcomes are inserted as given. Texts with several numbers
 * use printf-style formats, whose arguments are cast to the exact type the format names. The
 * pieces of an entry's line carry their own blanks and separators, because they are printed one
 * after another.
 */
#include "library/MessageText.hpp"

#include <cstring>

#include "model/LevelTable.hpp"
#include "model/SegmentType.hpp"
#include "platform/FormattedText.hpp"
#include "platform/Plural.hpp"
#include "platform/PrintableName.hpp"

namespace korvo::message {

namespace {

// Any code other than the two tested falls through to "binary+text", so a new segment type needs
// its own test here.
const char* segmentName(int type) {
    if (type == segmentCode(SegmentType::X86)) return "x86";
    if (type == segmentCode(SegmentType::PureText)) return "text";
    return "binary+text";
}

std::string shown(const std::string& name) { return printable(name); }

}  // namespace

std::string inputLeftOut(const std::string& path, const std::string& why) {
    return shown(path) + ": " + why + ", left out";
}

std::string specialFileLeftOut(const std::string& path) { return shown(path) + ": not a regular file, left out"; }

std::string storedNamesShortened() { return "removing leading '/' and '..' from stored names"; }

// Expects at least one positive count, since with none the sentence has nothing to list. A zero
// count is left out along with its "and": (0, 1) gives "1 empty directory", without a joining
// word.
std::string walkLeftOut(int symbolicLinks, int emptyDirectories) {
    std::string what;
    if (symbolicLinks > 0) what = std::to_string(symbolicLinks) + " symbolic link" + plural(symbolicLinks);
    if (emptyDirectories > 0) {
        if (!what.empty()) what += " and ";
        // The stem itself changes, so the ending is chosen here instead of by plural: 1 gives
        // "directory", 3 gives "directories".
        what += std::to_string(emptyDirectories) + " empty director" + (emptyDirectories == 1 ? "y" : "ies");
    }
    return "Left out below the directories: " + what + " (an archive stores regular files only)";
}

std::string sizesTooLarge() { return "File sizes must total less than 2 gigabytes"; }

std::string inputChanged(const std::string& path, const std::string& how) { return shown(path) + ": " + how; }

std::string inputNotArchived(const std::string& path) { return shown(path) + ": not archived: the run failed"; }

std::string entryFailed(const std::string& archive, const std::string& name, const std::string& outcome) {
    return shown(archive) + ": " + shown(name) + ": " + outcome;
}

std::string notAnArchive(const std::string& archive) { return shown(archive) + ": not a korvo file"; }

std::string archiveIncomplete(const std::string& archive) { return "Archive " + shown(archive) + " is incomplete"; }

std::string archiveDamaged(const std::string& archive, std::size_t line) {
    return "Archive " + shown(archive) + " is damaged: bad entry line " + std::to_string(line);
}

std::string archiveTruncated(const std::string& archive, const std::string& name) {
    return "Archive " + shown(archive) + " is truncated: " + shown(name) + " is incomplete";
}

std::string trailingData(const std::string& archive, std::int64_t bytes) {
    return "Archive " + shown(archive) + " has " + std::to_string(bytes) + " byte" + plural(bytes) +
           " of trailing data";
}

std::string archiveFailsCheck(const std::string& archive) { return "Archive " + shown(archive) + " is damaged"; }

std::string archiveUnchecked(const std::string& archive) {
    return shown(archive) + ": holds no hashes, so damage cannot be detected in it";
}

std::string createdMeanwhile(const std::string& archive) {
    return shown(archive) + ": created by another run meanwhile, not replaced";
}

std::string refused(const std::string& name, const std::string& why) { return shown(name) + ": " + why; }

std::string dictionaryShadowed(const std::string& path) {
    return shown(path) + ": ignored, a dictionary of that name is built in";
}

// The error number is passed in, so calls made since the failure cannot change it as they could
// errno. The text of strerror is copied into the result at once, because a later call may
// overwrite its buffer.
std::string systemError(const std::string& name, int error) { return shown(name) + ": " + std::strerror(error); }

std::string outOfMemory(int level) {
    // A negative level must return here, before it is used to ask for the memory of a level.
    if (level < 0) return "Out of memory";
    return formatted("Out of memory: level %d needs about %lld MiB", level,
                     static_cast<long long>(bookedMebibytes(level)));
}

// Only the line break tail has its own wording; every other part shares the plain text.
std::string corruptStream(CorruptPart part) {
    return part == CorruptPart::LineBreakTail ? "File is corrupted! (RangeCoder)" : "File is corrupted!";
}

std::string codewordNotEnded() { return "error"; }

std::string dictionaryNotOpened(const std::string& path) { return "Can't open dictionary " + path; }

std::string charsetLinesDiffer(const std::string& path, int pair) {
    if (pair == 0) return "Bad the first charset in " + path + " (the 2nd and the 3rd line length are different)";
    return formatted("Bad the second charset in %s (the %dth and the %dth line length are different)", path.c_str(),
                     2 * pair + 2, 2 * pair + 3);
}

// The position is narrowed because %d takes an int; passing the 64-bit value itself would not
// match the format. The text can therefore show positions up to 2147483647.
std::string transformDiffers(int type, std::int64_t position, int original, int decoded) {
    return formatted("filter %d failed at %d: %d -> %d, skipping", type, static_cast<int>(position), original,
                     decoded);
}

// The ending follows `written`, the number next to the noun: 3 read and 8 written gives "3/8
// bytes".
std::string transformMisread(int type, std::int64_t read, std::int64_t written) {
    return formatted("filter %d reads %d/%d byte%s, skipping", type, static_cast<int>(read),
                     static_cast<int>(written), plural(written));
}

std::string entryBegun(std::int64_t size, const std::string& name) {
    return std::to_string(static_cast<int>(size)) + "\t" + shown(name) + ": ";
}

std::string transformAccepted(std::int64_t length, int type) {
    return formatted("-> %d (%s) ", static_cast<int>(length), segmentName(type));
}

// `samples` appears only in the TIFF text: 640, 480 and 3 give "TIFF 640x480x3 ". A kind outside
// the three cases yields an empty string, which adds nothing to the line.
std::string imageFound(ImageKind kind, int width, int height, int samples) {
    switch (kind) {
    case ImageKind::Bmp:
        return formatted("BMP %dx%d ", width, height);
    case ImageKind::Tiff:
        return formatted("TIFF %dx%dx%d ", width, height, samples);
    case ImageKind::Jpeg:
        return formatted("JPEG %dx%d ", width, height);
    }
    return {};
}

// The number is padded to four places and grows beyond that without being cut: 57 is printed with
// two blanks before it, 12345 in full.
std::string entryCompressed(std::int64_t growth) { return formatted(" -> %4lld", static_cast<long long>(growth)); }

std::string entryExtracted() { return "extracted"; }

std::string entryIdentical() { return "identical"; }

std::string entryDiffers(const EntryDifference& difference) { return differenceText(difference); }

std::string entryFileLonger() { return "file is longer"; }

std::string entrySkipped() { return "skipped"; }

std::string entryNotCompared(const std::string& why) { return "not compared: " + why; }

std::string entryNotExtracted(const std::string& why) {
    // An empty reason also drops the colon, so that the line does not end in a dangling separator.
    return why.empty() ? std::string("not extracted") : "not extracted: " + why;
}

std::string entryTruncated() { return "truncated"; }

}  // namespace korvo::message
