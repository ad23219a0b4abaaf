// LibraryReporter: the reporter of one library handle. It tells the caller
// what the program would print, through the handle's callbacks: every line
// the program writes on standard error for an event, and the warnings of
// the transform and the filters, become notices (the texts of MessageText);
// the body's progress goes to the progress callback, a few hundred times a
// second at most. The pieces of an entry's line are not told.
//
// It also keeps the outcome of the handle's current call: the first failure
// reported during it (a status and the message the program would print),
// and the message of the last failure of any call, which stays until the
// next failure (the handle's error text).
#pragma once

#include <cstdint>
#include <string>

#include "archive/ArchiveReporter.hpp"
#include "archive/BodyProgress.hpp"
#include "filters/FilterReporter.hpp"
#include "korvo.h"
#include "model/ImageNotice.hpp"

namespace korvo {

class LibraryReporter final : public ArchiveReporter,
                              public FilterReporter,
                              public ImageReporter,
                              public BodyProgress {
public:
    void setNotice(korvo_notice_fn notice, void* context) {
        notice_ = notice;
        noticeContext_ = context;
    }
    void setProgress(korvo_progress_fn progress, void* context) {
        progress_ = progress;
        progressContext_ = context;
    }
    // The body's progress display, null when the caller asked for none.
    BodyProgress* bodyProgress() { return progress_ ? this : nullptr; }

    // A new call of the handle begins: nothing has failed in it yet.
    void beginCall() { status_ = KORVO_OK; }
    // Records a failure of the current call, its status and its message
    // (which becomes the handle's error text), unless the call has failed
    // already: the first cause is the one told. Returns the call's status.
    // No notice is sent: see failWithNotice.
    korvo_status fail(korvo_status status, const std::string& text);
    // The same, the text also sent as a notice (what the program prints).
    korvo_status failWithNotice(korvo_status status, const std::string& text);
    // Sends `text` as a notice.
    void notice(const std::string& text);

    bool failed() const { return status_ != KORVO_OK; }
    korvo_status status() const { return status_; }
    // The message of the last failure; "" when nothing has failed.
    const std::string& error() const { return error_; }

    // The archive layer's events. Failures take these statuses (unless a
    // failure came first): an input left out or changed and a system error,
    // KORVO_ERROR_IO; sizes over 2 GB, KORVO_ERROR_ARGUMENT; a file that is
    // not an archive, KORVO_ERROR_NOT_ARCHIVE; a header with no end or a
    // body cut inside an entry, KORVO_ERROR_TRUNCATED; a damaged entry
    // line, an entry that failed, trailing data, an archive that fails its
    // record, KORVO_ERROR_DAMAGED. The others are notices only.
    void inputLeftOut(const std::string& path, const std::string& why) override;
    void specialFileLeftOut(const std::string& path) override;
    void storedNamesShortened() override;
    void walkLeftOut(int symbolicLinks, int emptyDirectories) override;
    void sizesTooLarge() override;
    void inputChanged(const std::string& path, const std::string& how) override;
    void inputNotArchived(const std::string& path) override;
    void entryBegun(std::int64_t, const std::string&) override {}
    void transformAccepted(std::int64_t, int) override {}
    void entryCompressed(std::int64_t) override {}
    void entryExtracted() override {}
    void entryIdentical() override {}
    void entryDiffers(const EntryDifference&) override {}
    void entryFileLonger() override {}
    void entrySkipped() override {}
    void entryNotCompared(const std::string&) override {}
    void entryNotExtracted(const std::string&) override {}
    void entryTruncated() override {}
    void entryFailed(const std::string& archive, const std::string& name, const std::string& outcome) override;
    void notAnArchive(const std::string& archive) override;
    void archiveIncomplete(const std::string& archive) override;
    void archiveDamaged(const std::string& archive, std::size_t line) override;
    void archiveTruncated(const std::string& archive, const std::string& name) override;
    void trailingData(const std::string& archive, std::int64_t bytes) override;
    void archiveFailsCheck(const std::string& archive) override;
    void archiveUnchecked(const std::string& archive) override;
    void systemError(const std::string& name, int error) override;

    // The filters' and the transform's events: notices (a damaged stream
    // also shows as the entry's failure, told by the archive layer).
    void corruptStream(CorruptPart part) override;
    void codewordNotEnded() override;
    void dictionaryNotOpened(const std::string& path) override;
    void charsetLinesDiffer(const std::string& path, int pair) override;
    void progress(std::int64_t) override {}
    void transformDiffers(int type, std::int64_t position, int original, int decoded) override;
    void transformMisread(int type, std::int64_t read, std::int64_t written) override;
    void imageFound(ImageKind, int, int, int) override {}

    // The body's progress, passed on at most every few milliseconds (and
    // always when it is complete).
    void reached(std::int64_t done, std::int64_t total) override;
    // The whole body has been decoded: progress is told it reached its
    // total (the last total it was given; nothing when it was given none).
    void reachedEnd();

private:
    korvo_notice_fn notice_ = nullptr;
    void* noticeContext_ = nullptr;
    korvo_progress_fn progress_ = nullptr;
    void* progressContext_ = nullptr;
    std::int64_t lastProgress_ = INT64_MIN;
    std::int64_t lastTotal_ = -1;   // of the last progress given, -1: none
    bool endTold_ = false;          // the last progress passed on was the total
    korvo_status status_ = KORVO_OK;
    std::string error_;
};

}  // namespace korvo
