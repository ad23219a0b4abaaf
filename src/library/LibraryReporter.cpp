/*
 * Turns each event into its text from the message functions and passes it to the caller's notice
 * callback, and for events that count as failures also records a status. guarded calls beginCall
 * before the work and reads failed() and status() after it, so a failure reported here decides the
 * call's result even when the work returns KORVO_OK. Progress takes a separate path, thinned by
 * time in reached and completed by reachedEnd.
 */
#include "library/LibraryReporter.hpp"

#include "library/MessageText.hpp"
#include "platform/Clock.hpp"

namespace korvo {

namespace {

// The least time between two progress calls, in milliseconds.
constexpr std::int64_t kProgressInterval = 5;

}  // namespace

// status_ is the latch: while it is KORVO_OK the next failure is stored, after that both fields
// stay as they are. beginCall resets status_ alone, so error_ keeps the older text until a new
// failure overwrites it.
korvo_status LibraryReporter::fail(korvo_status status, const std::string& text) {
    if (status_ == KORVO_OK) {
        status_ = status;
        error_ = text;
    }
    return status_;
}

// The notice goes out even when fail then drops the failure: a system error followed by a damaged
// entry line sends two notices, but the status stays KORVO_ERROR_IO.
korvo_status LibraryReporter::failWithNotice(korvo_status status, const std::string& text) {
    notice(text);
    return fail(status, text);
}

// The callback gets a pointer into `text`, often a temporary of the calling event, so it must copy
// what it wants to keep.
void LibraryReporter::notice(const std::string& text) {
    if (notice_) notice_(noticeContext_, text.c_str());
}

void LibraryReporter::inputLeftOut(const std::string& path, const std::string& why) {
    failWithNotice(KORVO_ERROR_IO, message::inputLeftOut(path, why));
}

void LibraryReporter::specialFileLeftOut(const std::string& path) { notice(message::specialFileLeftOut(path)); }

void LibraryReporter::storedNamesShortened() { notice(message::storedNamesShortened()); }

void LibraryReporter::walkLeftOut(int symbolicLinks, int emptyDirectories) {
    notice(message::walkLeftOut(symbolicLinks, emptyDirectories));
}

void LibraryReporter::sizesTooLarge() { failWithNotice(KORVO_ERROR_ARGUMENT, message::sizesTooLarge()); }

void LibraryReporter::inputChanged(const std::string& path, const std::string& how) {
    failWithNotice(KORVO_ERROR_IO, message::inputChanged(path, how));
}

void LibraryReporter::inputNotArchived(const std::string& path) { notice(message::inputNotArchived(path)); }

void LibraryReporter::entryFailed(const std::string& archive, const std::string& name, const std::string& outcome) {
    failWithNotice(KORVO_ERROR_DAMAGED, message::entryFailed(archive, name, outcome));
}

void LibraryReporter::notAnArchive(const std::string& archive) {
    failWithNotice(KORVO_ERROR_NOT_ARCHIVE, message::notAnArchive(archive));
}

void LibraryReporter::archiveIncomplete(const std::string& archive) {
    failWithNotice(KORVO_ERROR_TRUNCATED, message::archiveIncomplete(archive));
}

void LibraryReporter::archiveDamaged(const std::string& archive, std::size_t line) {
    failWithNotice(KORVO_ERROR_DAMAGED, message::archiveDamaged(archive, line));
}

void LibraryReporter::archiveTruncated(const std::string& archive, const std::string& name) {
    failWithNotice(KORVO_ERROR_TRUNCATED, message::archiveTruncated(archive, name));
}

void LibraryReporter::trailingData(const std::string& archive, std::int64_t bytes) {
    failWithNotice(KORVO_ERROR_DAMAGED, message::trailingData(archive, bytes));
}

void LibraryReporter::archiveFailsCheck(const std::string& archive) {
    failWithNotice(KORVO_ERROR_DAMAGED, message::archiveFailsCheck(archive));
}

void LibraryReporter::archiveUnchecked(const std::string& archive) { notice(message::archiveUnchecked(archive)); }

void LibraryReporter::systemError(const std::string& name, int error) {
    failWithNotice(KORVO_ERROR_IO, message::systemError(name, error));
}

void LibraryReporter::corruptStream(CorruptPart part) { notice(message::corruptStream(part)); }

void LibraryReporter::codewordNotEnded() { notice(message::codewordNotEnded()); }

void LibraryReporter::dictionaryNotOpened(const std::string& path) { notice(message::dictionaryNotOpened(path)); }

void LibraryReporter::charsetLinesDiffer(const std::string& path, int pair) {
    notice(message::charsetLinesDiffer(path, pair));
}

void LibraryReporter::transformDiffers(int type, std::int64_t position, int original, int decoded) {
    notice(message::transformDiffers(type, position, original, decoded));
}

void LibraryReporter::transformMisread(int type, std::int64_t read, std::int64_t written) {
    notice(message::transformMisread(type, read, written));
}

void LibraryReporter::reached(std::int64_t done, std::int64_t total) {
    if (!progress_) return;
    // Noted before the time check, so that reachedEnd knows the total even if this report is
    // dropped.
    lastTotal_ = total;
    const std::int64_t now = clockMilliseconds();
    // The INT64_MIN test must precede the subtraction, which would overflow on it. With reports at
    // 100, 103 and 105 ms, the second is dropped (3 < 5) and the third passes, being measured from
    // 100.
    if (done < total && lastProgress_ != INT64_MIN && now - lastProgress_ < kProgressInterval) return;
    lastProgress_ = now;
    endTold_ = done >= total;
    progress_(progressContext_, done, total);
}

void LibraryReporter::reachedEnd() {
    // Passing the total as `done` gets past the time check and sets endTold_, so a second call
    // tells nothing.
    if (lastTotal_ >= 0 && !endTold_) reached(lastTotal_, lastTotal_);
}

}  // namespace korvo
