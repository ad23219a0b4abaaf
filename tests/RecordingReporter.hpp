// Reporters for the tests below the command line: they keep every report as
// one line ("corrupt", "corrupt tail", "codeword not ended", "no dictionary
// <path>", "charset pair <n> of <path>", "system error <name>", "transform <type>
// differs at <i>: <original> -> <decoded>", "transform <type> reads
// <read>/<written>"), so a test can
// check what the engine said without the command line's texts. Progress is
// not kept.
#pragma once

#include <cstdint>
#include <string>

#include "textfilter/TextReporter.hpp"

namespace korvo::testing {

// The lines a recording reporter has kept.
class RecordedLines {
public:
    // The lines so far, each ended by '\n'; taking them clears them.
    std::string take() {
        std::string lines;
        lines.swap(lines_);
        return lines;
    }

protected:
    void record(const std::string& line) { lines_ += line + "\n"; }

private:
    std::string lines_;
};

// Records the text transform's reports for any reporter interface that
// includes them.
template <class Interface>
class RecordingReports : public Interface, public RecordedLines {
public:
    void corruptStream(CorruptPart part) override {
        record(part == CorruptPart::LineBreakTail ? "corrupt tail" : "corrupt");
    }
    void codewordNotEnded() override { record("codeword not ended"); }
    void dictionaryNotOpened(const std::string& path) override { record("no dictionary " + path); }
    void charsetLinesDiffer(const std::string& path, int pair) override {
        record("charset pair " + std::to_string(pair) + " of " + path);
    }
};

using RecordingTextReporter = RecordingReports<TextReporter>;

}  // namespace korvo::testing
