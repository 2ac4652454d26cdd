// The terminating signals during a run. While a guard lives, SIGINT,
// SIGTERM, SIGHUP and SIGQUIT only note themselves: the run sees the note at
// its next wait tick and cancels as Esc or Ctrl+C do (children ended, files
// removed). The caller then ends the program: the headless mode with its
// exit code, the window by dying of the signal it got.
//
// Guards nest and overlap: the window may have a single run and several
// fleet runs going at once, ending in any order. The first guard takes the
// signals and the last one to go gives them back; a signal noted while any
// guard lives stays noted until then, so that every run still going sees
// it and cancels before the process ends. Guards belong to one thread.
#pragma once

#include <csignal>

namespace pellix {

class TerminationGuard {
public:
    TerminationGuard();
    ~TerminationGuard();
    TerminationGuard(const TerminationGuard&) = delete;
    TerminationGuard& operator=(const TerminationGuard&) = delete;

    // The signal received since the first living guard began, or 0.
    static int caught();
    // How many guards live: the runs that still have to see a signal.
    static int active();

    // Ends this guard. When it was the last and a signal was caught, the
    // earlier handling comes back and ends the process by that signal as it
    // would have ended without the guards. While other guards live, their
    // runs cancel first and the last of them ends the process.
    void endIfCaught();

private:
    bool m_released = false;
    void release();
};

} // namespace pellix
