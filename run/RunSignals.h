// The terminating signals during a run. While a guard lives, SIGINT,
// SIGTERM, SIGHUP and SIGQUIT only note themselves: the run sees the note at
// its next wait tick and cancels as Esc or Ctrl+C do (children ended, files
// removed). The caller then ends the program: the headless mode with its
// exit code, the window by dying of the signal it got.
#pragma once

#include <csignal>

namespace pellix {

class TerminationGuard {
public:
    TerminationGuard();
    ~TerminationGuard();
    TerminationGuard(const TerminationGuard&) = delete;
    TerminationGuard& operator=(const TerminationGuard&) = delete;

    // The signal received since the guard began, or 0.
    static int caught();

    // Restores the earlier handling and, when a signal was caught, ends the
    // process by that signal as it would have ended without the guard.
    void endIfCaught();

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction m_old[sizeof kSignals / sizeof kSignals[0]] = {};
    bool m_restored = false;
    void restore();
};

} // namespace pellix
