// Signals and the pending archive. A new archive is written under a
// temporary name and renamed into place when the run has completed; until
// then an error or a terminating signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE)
// removes the temporary file. The signal also removes the pending files of
// extraction (the temporary file of the entry being extracted).
#pragma once

#include <cstddef>
#include <string>

namespace korvo {

// True when a path of this length can be held as the pending archive.
bool pendingArchiveFits(std::size_t length);
void setPendingArchive(const std::string& path);
// The archive is in place under its final name: nothing to remove.
void clearPendingArchive();
// Removes the pending archive, if any (after an error).
void removePendingArchive();

// The handlers in place before a run are saved at its start and given back
// at its end, so that a run inside a longer-lived process (tests, fuzzing)
// leaves its signals as it found them.
void saveSignalHandlers();
void restoreSignalHandlers();
// Terminating signals remove the pending archive and the pending files, then
// end the process by the same signal.
void installSignalHandlers();
// Past a file-size limit a write fails with EFBIG and is reported like any
// other write error, instead of SIGXFSZ ending the run.
void ignoreFileSizeSignal();

}  // namespace korvo
