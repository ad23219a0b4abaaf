// The recording reporter of the archive layer's events for tests below the
// command line: one line per event ("begun <size> <name>", "transform
// <length> type <type>", "compressed <growth>", "extracted", "identical",
// "differ at ...", "file is longer", "skipped", "not compared: <why>", "not
// extracted: <why>", "truncated", "failed <name>: <outcome>", "left out
// <path>: <why>", "system error <name>", ...), so a test can check what the
// layer said without the command line's texts.
#pragma once

#include <cstdint>
#include <string>

#include "RecordingReporter.hpp"
#include "archive/ArchiveReporter.hpp"

namespace korvo::testing {

class RecordingArchiveReporter : public ArchiveReporter, public RecordedLines {
public:
    void inputLeftOut(const std::string& path, const std::string& why) override {
        record("left out " + path + ": " + why);
    }
    void specialFileLeftOut(const std::string& path) override { record("special left out " + path); }
    void storedNamesShortened() override { record("names shortened"); }
    void walkLeftOut(int links, int empty) override {
        record("walk left out " + std::to_string(links) + " links " + std::to_string(empty) + " empty");
    }
    void sizesTooLarge() override { record("over 2 GB"); }
    void inputChanged(const std::string& path, const std::string& how) override { record(path + ": " + how); }
    void inputNotArchived(const std::string& path) override { record("not archived " + path); }
    void entryBegun(std::int64_t size, const std::string& name) override {
        record("begun " + std::to_string(size) + " " + name);
    }
    void transformAccepted(std::int64_t length, int type) override {
        record("transform " + std::to_string(length) + " type " + std::to_string(type));
    }
    void entryCompressed(std::int64_t growth) override { record("compressed " + std::to_string(growth)); }
    void entryExtracted() override { record("extracted"); }
    void entryIdentical() override { record("identical"); }
    void entryDiffers(const EntryDifference& difference) override { record(differenceText(difference)); }
    void entryFileLonger() override { record("file is longer"); }
    void entrySkipped() override { record("skipped"); }
    void entryNotCompared(const std::string& why) override { record("not compared: " + why); }
    void entryNotExtracted(const std::string& why) override { record("not extracted: " + why); }
    void entryTruncated() override { record("truncated"); }
    void entryFailed(const std::string&, const std::string& name, const std::string& outcome) override {
        record("failed " + name + ": " + outcome);
    }
    void notAnArchive(const std::string&) override { record("not an archive"); }
    void archiveIncomplete(const std::string&) override { record("incomplete"); }
    void archiveDamaged(const std::string&, std::size_t line) override {
        record("damaged line " + std::to_string(line));
    }
    void archiveTruncated(const std::string&, const std::string& name) override { record("archive truncated in " + name); }
    void trailingData(const std::string&, std::int64_t bytes) override {
        record("trailing " + std::to_string(bytes));
    }
    void archiveFailsCheck(const std::string&) override { record("fails check"); }
    void archiveUnchecked(const std::string&) override { record("unchecked"); }
    void systemError(const std::string& name, int) override { record("system error " + name); }
};

}  // namespace korvo::testing
