#include "lang/console/main_loop.h"

#include "lang/io/language_host.h"
#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/halt.h"
#include "lang/runtime/interpreter/hooks.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/interpreter/program_exit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>

namespace {

// Never closed, because threads and signals may wake the loop until the process ends.
const int gWakeEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
std::atomic<bool> gStopRequested = false;
std::atomic<int> gStopSignal = 0;
std::atomic<bool> gInterrupted = false; // while nothing ran
std::atomic<bool> gHalted = false;
std::atomic<int> gHaltingSignal = 0; // a stop signal that halted running code

void wake()
{
    eventfd_write(gWakeEvent, 1);
}

void onStopSignal(int signal)
{
    const int savedErrno = errno;
    if (gStopRequested.exchange(true))
        endAbruptly(signal);
    gStopSignal = signal;
    if (haltRunningCode())
        gHaltingSignal = signal;
    wake();
    errno = savedErrno;
}

void onInterrupt(int signal)
{
    const int savedErrno = errno;
    switch (interruptRunningCode()) {
    case Interruption::halting:
        gHalted = true;
        wake();
        break;
    case Interruption::idle:
        gInterrupted = true;
        wake();
        break;
    case Interruption::repeated:
        break;
    case Interruption::overdue:
        // The code waits in a primitive that does not return, so this ends the program, as it did before
        // Ctrl+C halted anything.
        endAbruptly(signal);
    }
    errno = savedErrno;
}

int millisecondsUntil(double time)
{
    return int(std::ceil(std::max(0.0, time - elapsedTime()) * 1000));
}

} // namespace

MainLoop::MainLoop()
{
    gRuntimeHooks.wakeMainThread = wake;
}

void MainLoop::catchStopSignals(bool interrupts)
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT})
        sigaction(signal, &action, nullptr);
    if (interrupts)
        sigaction(SIGINT, &action, nullptr);
}

void MainLoop::catchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

bool MainLoop::takeInterrupt()
{
    return gInterrupted.exchange(false);
}

bool MainLoop::takeHalt()
{
    return gHalted.exchange(false);
}

bool MainLoop::stopRequested() const
{
    return gStopRequested;
}

int MainLoop::stopSignal() const
{
    return gStopSignal;
}

int MainLoop::haltingSignal() const
{
    return gHaltingSignal;
}

bool MainLoop::runOnce(int input)
{
    pollfd sources[] = {{.fd = input, .events = POLLIN}, {.fd = gWakeEvent, .events = POLLIN}};
    poll(sources, std::size(sources), millisecondsUntil(mNextTick));
    if (stopRequested() || gInterrupted)
        return false;

    eventfd_t wakeUps;
    eventfd_read(gWakeEvent, &wakeUps);
    runDeferredOperations();
    if (const double now = elapsedTime(); now >= mNextTick) {
        mNextTick = now + languageTickSeconds;
        tickLanguage();
    }
    return sources[0].revents != 0;
}
