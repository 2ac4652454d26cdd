#include "run/RunSignals.h"

#include <iterator>
#include <unistd.h>

namespace pellix {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t g_caught = 0;

// The living guards, and the handling they replaced (the first guard's).
int g_guards = 0;
struct sigaction g_old[std::size(kSignals)] = {};

extern "C" void noteSignal(int sig)
{
    if (!g_caught)
        g_caught = sig;
}

} // namespace

TerminationGuard::TerminationGuard()
{
    if (g_guards++ > 0)
        return;
    g_caught = 0;
    struct sigaction sa {};
    sa.sa_handler = noteSignal;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &sa, &g_old[i]);
}

TerminationGuard::~TerminationGuard() { release(); }

int TerminationGuard::caught() { return g_caught; }

int TerminationGuard::active() { return g_guards; }

void TerminationGuard::release()
{
    if (m_released)
        return;
    m_released = true;
    if (--g_guards > 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_old[i], nullptr);
}

void TerminationGuard::endIfCaught()
{
    release();
    const int sig = g_caught;
    if (!sig || g_guards > 0)
        return;
    // Whatever handled the signal before the run (the default: the end of
    // the process) now handles it.
    ::raise(sig);
}

} // namespace pellix
