/*
 * Installs one handler for SIGINT, SIGTERM and SIGHUP. The first such signal while a job's
 * Progress is registered is recorded and asks that job to abort. Without a job, or on a later
 * signal, the handler restores the default action and raises the signal again. EndByCaughtSignal
 * does the same for a recorded signal once the command has returned.
 */
#include "cli/TerminatingSignals.h"

#include "text/Progress.h"

#include <atomic>
#include <csignal>

namespace cvx::cli {

namespace {

constexpr int kTerminating[] = {SIGINT, SIGTERM, SIGHUP};

// Touched by the signal handler, so lock-free atomics only.
std::atomic<Progress*> gJob{nullptr};
std::atomic<int> gCaught{0};
static_assert(std::atomic<Progress*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void EndBy(int signal) {
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    ::sigemptyset(&deflt.sa_mask);
    ::sigaction(signal, &deflt, nullptr);
    ::raise(signal);
}

void OnTerminatingSignal(int signal) {
    Progress* job = gJob.load();
    int none = 0;
    if (job == nullptr || !gCaught.compare_exchange_strong(none, signal)) {
        EndBy(signal);
        return;
    }
    job->RequestAbort();
}

} // namespace

void CatchTerminatingSignals() {
    struct sigaction action {};
    action.sa_handler = OnTerminatingSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kTerminating) {
        ::sigaction(signal, &action, nullptr);
    }
}

void SetAbortableJob(Progress* progress) {
    gJob.store(progress);
}

void EndByCaughtSignal() {
    if (const int signal = gCaught.load(); signal != 0) {
        EndBy(signal);
    }
}

} // namespace cvx::cli
