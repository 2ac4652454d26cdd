#include "run/RunSignals.h"

#include <iterator>
#include <unistd.h>

namespace pellix {

namespace {

volatile std::sig_atomic_t g_caught = 0;

extern "C" void noteSignal(int sig)
{
    if (!g_caught)
        g_caught = sig;
}

} // namespace

TerminationGuard::TerminationGuard()
{
    g_caught = 0;
    struct sigaction sa {};
    sa.sa_handler = noteSignal;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &sa, &m_old[i]);
}

TerminationGuard::~TerminationGuard() { restore(); }

int TerminationGuard::caught() { return g_caught; }

void TerminationGuard::restore()
{
    if (m_restored)
        return;
    m_restored = true;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &m_old[i], nullptr);
}

void TerminationGuard::endIfCaught()
{
    restore();
    const int sig = g_caught;
    if (!sig)
        return;
    // Whatever handled the signal before the run (the default: the end of
    // the process) now handles it.
    ::raise(sig);
}

} // namespace pellix
