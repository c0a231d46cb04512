#pragma once
// The signals that end a program (SIGINT, SIGTERM, SIGHUP) as an abort of the job that runs: the
// job ends what it started (a LibreOffice conversion with every process it began), removes its
// temporary files and folders and leaves the files it writes as they were; then the program ends
// by the signal, as the shell expects. A signal while no job can be asked to stop, or a second
// one, ends the program at once.

namespace cvx {
class Progress;
} // namespace cvx

namespace cvx::cli {

// Takes the terminating signals for the rest of the program's life.
void CatchTerminatingSignals();

// The progress of the job that runs, which a terminating signal asks to abort; null when none
// runs.
void SetAbortableJob(Progress* progress);

// Ends the program by the terminating signal that came while a job ran, if one did; returns
// otherwise.
void EndByCaughtSignal();

} // namespace cvx::cli
