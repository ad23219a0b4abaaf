// Signals. A terminating signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT,
// SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL) removes
// the pending files of every run in the process (the temporary archive, the
// temporary file of the entry being extracted) and then ends the process as
// that signal does by default, so its exit status names the signal.
#pragma once

namespace korvo {

// The handlers in place before the first of the process's runs are saved at
// its start and given back when the last run still going ends, so that runs
// inside a longer-lived process (tests, fuzzing, runs in several threads)
// leave its signals as they found them. Every run calls keep at its start
// and giveBack at its end.
void keepSignalHandlers();
void giveBackSignalHandlers();
// Installs the handler of every terminating signal whose action is the
// default one: a signal ignored when korvo started (nohup) stays ignored, and
// one that a process running korvo inside it handles keeps its handler.
void installSignalHandlers();
// Past a file-size limit a write fails with EFBIG and is reported like any
// other write error, instead of SIGXFSZ ending the run.
void ignoreFileSizeSignal();

}  // namespace korvo
