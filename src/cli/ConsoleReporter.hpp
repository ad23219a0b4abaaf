// ConsoleReporter: the texts of what the engine reports (MessageText), on
// the streams the program has always used. A message on standard error
// comes after everything printed on standard output before it, after the
// program's name (see diagnostic); the progress field is erased before
// either stream is written over it.
#pragma once

#include "archive/ArchiveReporter.hpp"
#include "cli/ProgressDisplay.hpp"
#include "filters/FilterReporter.hpp"
#include "model/ImageNotice.hpp"

namespace korvo {

class ConsoleReporter : public ArchiveReporter, public FilterReporter, public ImageReporter {
public:
    // Quiet (--quiet): the notices of what a walk leaves out by design and
    // of stored names shortened are not told; errors always are.
    explicit ConsoleReporter(bool quiet = false) : quiet_(quiet) {}

    void inputLeftOut(const std::string& path, const std::string& why) override;
    void specialFileLeftOut(const std::string& path) override;
    void storedNamesShortened() override;
    void walkLeftOut(int symbolicLinks, int emptyDirectories) override;
    void sizesTooLarge() override;
    void inputChanged(const std::string& path, const std::string& how) override;
    void inputNotArchived(const std::string& path) override;
    void entryBegun(std::int64_t size, const std::string& name) override;
    void transformAccepted(std::int64_t length, int type) override;
    void entryCompressed(std::int64_t growth) override;
    void entryExtracted() override;
    void entryIdentical() override;
    void entryDiffers(const EntryDifference& difference) override;
    void entryFileLonger() override;
    void entrySkipped() override;
    void entryNotCompared(const std::string& why) override;
    void entryNotExtracted(const std::string& why) override;
    void entryTruncated() override;
    void entryFailed(const std::string& archive, const std::string& name, const std::string& outcome) override;
    void notAnArchive(const std::string& archive) override;
    void archiveIncomplete(const std::string& archive) override;
    void archiveDamaged(const std::string& archive, std::size_t line) override;
    void archiveTruncated(const std::string& archive, const std::string& name) override;
    void trailingData(const std::string& archive, std::int64_t bytes) override;
    void archiveFailsCheck(const std::string& archive) override;
    void archiveUnchecked(const std::string& archive) override;

    void corruptStream(CorruptPart part) override;
    void codewordNotEnded() override;
    void dictionaryNotOpened(const std::string& path) override;
    void charsetLinesDiffer(const std::string& path, int pair) override;
    void progress(std::int64_t position) override;
    void systemError(const std::string& name, int error) override;
    void transformDiffers(int type, std::int64_t position, int original, int decoded) override;
    void transformMisread(int type, std::int64_t read, std::int64_t written) override;
    void imageFound(ImageKind kind, int width, int height, int samples) override;

    // The progress display whose field is erased before anything is written
    // over it (nullptr: none shown).
    void showProgressOn(ProgressDisplay* display) { display_ = display; }

private:
    // A line on standard error, with the program's prefix; a line on
    // standard output; a piece of an entry's line on standard output.
    void error(const std::string& line);
    void outLine(const std::string& line);
    void out(const std::string& piece);

    bool quiet_;
    ProgressDisplay* display_ = nullptr;
};

}  // namespace korvo
