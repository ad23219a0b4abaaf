/*
 * Sends the run's messages to the console, with the wording taken from the message functions. Two
 * paths carry them: error clears the progress display and writes a whole diagnostic line, while
 * out writes a piece to standard output and outLine ends it with a line feed. An entry's output is
 * built from such pieces, from entryBegun to the call that gives its outcome, so the order of
 * calls is the order of the text. With quiet_ set, a few notices are dropped, but errors and entry
 * output still appear.
 */
#include "cli/ConsoleReporter.hpp"

#include <cstdio>

#include "cli/Diagnostic.hpp"
#include "library/MessageText.hpp"

namespace korvo {

void ConsoleReporter::error(const std::string& line) {
    // The display is optional, hence the test; it is cleared first so that the message does not
    // run into the progress text.
    if (display_) display_->clear();
    // The text is passed as an argument, not as the format, because a file name in it may hold a
    // percent sign.
    diagnostic("%s\n", line.c_str());
}

void ConsoleReporter::outLine(const std::string& line) { out(line + "\n"); }

void ConsoleReporter::out(const std::string& piece) {
    // Called for each piece, not once per line, as the display may have been drawn again between
    // two pieces.
    if (display_) display_->beforeOutput();
    std::fwrite(piece.data(), 1, piece.size(), stdout);
}

void ConsoleReporter::inputLeftOut(const std::string& path, const std::string& why) {
    error(message::inputLeftOut(path, why));
}

void ConsoleReporter::specialFileLeftOut(const std::string& path) {
    // A walk does not count a special file as an input left out, so this is a notice that quiet_
    // may drop; inputLeftOut above is shown regardless.
    if (!quiet_) error(message::specialFileLeftOut(path));
}

void ConsoleReporter::storedNamesShortened() {
    if (!quiet_) error(message::storedNamesShortened());
}

void ConsoleReporter::walkLeftOut(int symbolicLinks, int emptyDirectories) {
    if (!quiet_) error(message::walkLeftOut(symbolicLinks, emptyDirectories));
}

void ConsoleReporter::sizesTooLarge() { error(message::sizesTooLarge()); }

// compressNamed calls this between entryBegun and entryCompressed, so it arrives while the entry's
// output is still open.
void ConsoleReporter::inputChanged(const std::string& path, const std::string& how) {
    error(message::inputChanged(path, how));
}

// Follows the message that told the cause: codeBody calls this while RunFailed is passing through,
// to name the input that ended the run.
void ConsoleReporter::inputNotArchived(const std::string& path) { error(message::inputNotArchived(path)); }

// Uses out, without a line feed, so that later pieces and the outcome can follow the name.
void ConsoleReporter::entryBegun(std::int64_t size, const std::string& name) { out(message::entryBegun(size, name)); }

void ConsoleReporter::transformAccepted(std::int64_t length, int type) {
    out(message::transformAccepted(length, type));
}

void ConsoleReporter::entryCompressed(std::int64_t growth) { outLine(message::entryCompressed(growth)); }

void ConsoleReporter::entryExtracted() { outLine(message::entryExtracted()); }

void ConsoleReporter::entryIdentical() { outLine(message::entryIdentical()); }

void ConsoleReporter::entryDiffers(const EntryDifference& difference) {
    outLine(message::entryDiffers(difference));
}

void ConsoleReporter::entryFileLonger() { outLine(message::entryFileLonger()); }

void ConsoleReporter::entrySkipped() { outLine(message::entrySkipped()); }

void ConsoleReporter::entryNotCompared(const std::string& why) { outLine(message::entryNotCompared(why)); }

void ConsoleReporter::entryNotExtracted(const std::string& why) { outLine(message::entryNotExtracted(why)); }

void ConsoleReporter::entryTruncated() { outLine(message::entryTruncated()); }

// Unlike the outcomes above, this goes through error and carries the archive and entry names, so
// it can be understood apart from the entry's output.
void ConsoleReporter::entryFailed(const std::string& archive, const std::string& name, const std::string& outcome) {
    error(message::entryFailed(archive, name, outcome));
}

void ConsoleReporter::notAnArchive(const std::string& archive) { error(message::notAnArchive(archive)); }

void ConsoleReporter::archiveIncomplete(const std::string& archive) { error(message::archiveIncomplete(archive)); }

void ConsoleReporter::archiveDamaged(const std::string& archive, std::size_t line) {
    error(message::archiveDamaged(archive, line));
}

void ConsoleReporter::archiveTruncated(const std::string& archive, const std::string& name) {
    error(message::archiveTruncated(archive, name));
}

void ConsoleReporter::trailingData(const std::string& archive, std::int64_t bytes) {
    error(message::trailingData(archive, bytes));
}

void ConsoleReporter::archiveFailsCheck(const std::string& archive) { error(message::archiveFailsCheck(archive)); }

// The one message about an archive's state that quiet_ silences; the others from notAnArchive on
// are always shown.
void ConsoleReporter::archiveUnchecked(const std::string& archive) {
    if (!quiet_) error(message::archiveUnchecked(archive));
}

// Messages from the filters go to standard output, where they keep their place among the entry's
// pieces; systemError is the exception.
void ConsoleReporter::corruptStream(CorruptPart part) { outLine(message::corruptStream(part)); }

void ConsoleReporter::codewordNotEnded() { outLine(message::codewordNotEnded()); }

void ConsoleReporter::dictionaryNotOpened(const std::string& path) { outLine(message::dictionaryNotOpened(path)); }

void ConsoleReporter::charsetLinesDiffer(const std::string& path, int pair) {
    outLine(message::charsetLinesDiffer(path, pair));
}

// The positions within an entry become the run's progress in the archive
// layer, which shows it on a terminal only; nothing prints them here.
void ConsoleReporter::progress(std::int64_t) {}

// The parameter `error` hides the method of that name, so the call needs `this->`.
void ConsoleReporter::systemError(const std::string& name, int error) { this->error(message::systemError(name, error)); }

void ConsoleReporter::transformDiffers(int type, std::int64_t position, int original, int decoded) {
    outLine(message::transformDiffers(type, position, original, decoded));
}

void ConsoleReporter::transformMisread(int type, std::int64_t read, std::int64_t written) {
    outLine(message::transformMisread(type, read, written));
}

// A piece without a line feed, like transformAccepted: the entry's outcome is still to come.
void ConsoleReporter::imageFound(ImageKind kind, int width, int height, int samples) {
    out(message::imageFound(kind, width, height, samples));
}

}  // namespace korvo
