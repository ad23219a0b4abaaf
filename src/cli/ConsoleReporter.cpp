#include "cli/ConsoleReporter.hpp"

#include <cstdarg>
#include <cstdio>

#include "cli/Diagnostic.hpp"
#include "cli/Plural.hpp"
#include "cli/SystemError.hpp"
#include "model/SegmentType.hpp"
#include "platform/File.hpp"
#include "platform/PrintableName.hpp"

namespace korvo {

namespace {

const char* segmentName(int type) {
    if (type == segmentCode(SegmentType::X86)) return "x86";
    if (type == segmentCode(SegmentType::PureText)) return "text";
    return "binary+text";
}

}  // namespace

void ConsoleReporter::error(const char* format, ...) {
    if (display_) display_->clear();
    std::va_list arguments;
    va_start(arguments, format);
    diagnosticList(format, arguments);
    va_end(arguments);
}

void ConsoleReporter::out(const char* format, ...) {
    if (display_) display_->beforeOutput();
    std::va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

void ConsoleReporter::inputLeftOut(const std::string& path, const std::string& why) {
    error("%s: %s, left out\n", printable(path).c_str(), why.c_str());
}

void ConsoleReporter::specialFileLeftOut(const std::string& path) {
    if (!quiet_) error("%s: not a regular file, left out\n", printable(path).c_str());
}

void ConsoleReporter::storedNamesShortened() {
    if (!quiet_) error("removing leading '/' and '..' from stored names\n");
}

void ConsoleReporter::walkLeftOut(int symbolicLinks, int emptyDirectories) {
    if (quiet_) return;
    std::string what;
    if (symbolicLinks > 0) what = std::to_string(symbolicLinks) + " symbolic link" + plural(symbolicLinks);
    if (emptyDirectories > 0) {
        if (!what.empty()) what += " and ";
        what += std::to_string(emptyDirectories) + " empty director" + (emptyDirectories == 1 ? "y" : "ies");
    }
    error("Left out below the directories: %s (an archive stores regular files only)\n", what.c_str());
}

void ConsoleReporter::sizesTooLarge() { error("File sizes must total less than 2 gigabytes\n"); }

void ConsoleReporter::inputChanged(const std::string& path, const std::string& how) {
    error("%s: %s\n", printable(path).c_str(), how.c_str());
}

void ConsoleReporter::inputNotArchived(const std::string& path) {
    error("%s: not archived: the run failed\n", printable(path).c_str());
}

void ConsoleReporter::entryBegun(std::int64_t size, const std::string& name) {
    out("%d\t%s: ", static_cast<int>(size), printable(name).c_str());
}

void ConsoleReporter::transformAccepted(std::int64_t length, int type) {
    out("-> %d (%s) ", static_cast<int>(length), segmentName(type));
}

void ConsoleReporter::entryCompressed(std::int64_t growth) {
    out(" -> %4lld\n", static_cast<long long>(growth));
}

void ConsoleReporter::entryExtracted() { out("extracted\n"); }

void ConsoleReporter::entryIdentical() { out("identical\n"); }

void ConsoleReporter::entryDiffers(const EntryDifference& difference) {
    out("%s\n", differenceText(difference).c_str());
}

void ConsoleReporter::entryFileLonger() { out("file is longer\n"); }

void ConsoleReporter::entrySkipped() { out("skipped\n"); }

void ConsoleReporter::entryNotCompared(const std::string& why) { out("not compared: %s\n", why.c_str()); }

void ConsoleReporter::entryNotExtracted(const std::string& why) {
    if (why.empty()) out("not extracted\n");
    else out("not extracted: %s\n", why.c_str());
}

void ConsoleReporter::entryTruncated() { out("truncated\n"); }

void ConsoleReporter::entryFailed(const std::string& archive, const std::string& name, const std::string& outcome) {
    error("%s: %s: %s\n", printable(archive).c_str(), printable(name).c_str(), outcome.c_str());
}

void ConsoleReporter::notAnArchive(const std::string& archive) {
    error("%s: not a korvo file\n", printable(archive).c_str());
}

void ConsoleReporter::archiveIncomplete(const std::string& archive) {
    error("Archive %s is incomplete\n", printable(archive).c_str());
}

void ConsoleReporter::archiveDamaged(const std::string& archive, std::size_t line) {
    error("Archive %s is damaged: bad entry line %zu\n", printable(archive).c_str(), line);
}

void ConsoleReporter::archiveTruncated(const std::string& archive, const std::string& name) {
    error("Archive %s is truncated: %s is incomplete\n", printable(archive).c_str(), printable(name).c_str());
}

void ConsoleReporter::trailingData(const std::string& archive, std::int64_t bytes) {
    error("Archive %s has %lld byte%s of trailing data\n", printable(archive).c_str(), static_cast<long long>(bytes),
          plural(bytes));
}

void ConsoleReporter::archiveFailsCheck(const std::string& archive) {
    error("Archive %s is damaged\n", printable(archive).c_str());
}

void ConsoleReporter::archiveUnchecked(const std::string& archive) {
    if (!quiet_) error("%s: holds no hashes, so damage cannot be detected in it\n", printable(archive).c_str());
}

void ConsoleReporter::corruptStream(CorruptPart part) {
    out(part == CorruptPart::LineBreakTail ? "File is corrupted! (RangeCoder)\n" : "File is corrupted!\n");
}

void ConsoleReporter::codewordNotEnded() { out("error\n"); }

void ConsoleReporter::dictionaryNotOpened(const std::string& path) {
    out("Can't open dictionary %s\n", path.c_str());
}

void ConsoleReporter::charsetLinesDiffer(const std::string& path, int pair) {
    if (pair == 0) {
        out("Bad the first charset in %s (the 2nd and the 3rd line length are different)\n", path.c_str());
    } else {
        out("Bad the second charset in %s (the %dth and the %dth line length are different)\n", path.c_str(),
            2 * pair + 2, 2 * pair + 3);
    }
}

// The positions within an entry become the run's progress in the archive
// layer, which shows it on a terminal only; nothing prints them here.
void ConsoleReporter::progress(std::int64_t) {}

void ConsoleReporter::systemError(const std::string& name, int error) {
    if (display_) display_->clear();
    reportSystemError(name, error);
}

void ConsoleReporter::transformDiffers(int type, std::int64_t position, int original, int decoded) {
    out("filter %d failed at %d: %d -> %d, skipping\n", type, static_cast<int>(position), original, decoded);
}

void ConsoleReporter::transformMisread(int type, std::int64_t read, std::int64_t written) {
    out("filter %d reads %d/%d byte%s, skipping\n", type, static_cast<int>(read), static_cast<int>(written),
        plural(written));
}

void ConsoleReporter::imageFound(ImageKind kind, int width, int height, int samples) {
    switch (kind) {
    case ImageKind::Bmp:
        out("BMP %dx%d ", width, height);
        break;
    case ImageKind::Tiff:
        out("TIFF %dx%dx%d ", width, height, samples);
        break;
    case ImageKind::Jpeg:
        out("JPEG %dx%d ", width, height);
        break;
    }
}

}  // namespace korvo
