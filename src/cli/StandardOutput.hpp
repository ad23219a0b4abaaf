// Standard output checked at the end of a run: what korvo printed there (the
// listing, the result of --test, the lines of each file) and could not be
// written, on a full disk or a closed pipe's reader gone, fails the run.
#pragma once

namespace korvo {

// Flushes standard output. When anything written to it was lost, says so on
// standard error ("standard output: No space left on device") and returns
// false; the stream's error is then cleared for a later run in the process.
bool flushStandardOutput();

// At the end of the process: flushes and closes standard output, with the
// same report.
bool closeStandardOutput();

}  // namespace korvo
