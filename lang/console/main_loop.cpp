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
#include <thread>

namespace {

// Never closed, because threads and signals may wake the loop until the process ends.
const int gWakeEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
// What a stop signal does: the first asks for an orderly end, and one that comes after it, or once the
// program only waits to write out what it has, ends the program at once.
enum class OnStop { requestEnd, endRequested, endAtOnce };
std::atomic<OnStop> gOnStop = OnStop::requestEnd;
std::atomic<bool> gStopTaken = false; // once the handler of the first stop signal has done its part
std::atomic<int> gStopSignal = 0;
std::atomic<bool> gInterrupted = false; // while nothing ran
std::atomic<bool> gHalted = false;
std::atomic<int> gHaltingSignal = 0; // a stop signal that halted running code
std::atomic<bool> gAtRest = false;
std::atomic<bool> gWaitsAtRest = false;
std::atomic<bool> gStopUnsettled = false; // the stop signal found a turn under way, which may yet end
// Readable once a press has come that is not yet settled. Never closed, like `gWakeEvent`.
const int gUnsettledEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

void wake()
{
    eventfd_write(gWakeEvent, 1);
}

void onStopSignal(int signal)
{
    const int savedErrno = errno;
    if (OnStop before = OnStop::requestEnd; !gOnStop.compare_exchange_strong(before, OnStop::endRequested))
        endAbruptly(signal);
    gStopSignal = signal;
    if (!gWaitsAtRest) {
        if (haltRunningCode())
            gHaltingSignal = signal;
    } else if (const Interruption interruption = interruptAtRest(); interruption == Interruption::unsettled) {
        gStopUnsettled = true;
        eventfd_write(gUnsettledEvent, 1);
    } else if (interruption == Interruption::halting || interruption == Interruption::overdue) {
        gHaltingSignal = signal;
    }
    gStopTaken = true;
    wake();
    errno = savedErrno;
}

void take(Interruption interruption, int signal)
{
    switch (interruption) {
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
    case Interruption::unsettled:
        eventfd_write(gUnsettledEvent, 1);
        break;
    case Interruption::overdue:
        // The code waits in a primitive that does not return, so this ends the program, as it did before
        // Ctrl+C halted anything.
        endAbruptly(signal);
    }
}

void onInterrupt(int signal)
{
    const int savedErrno = errno;
    take(gAtRest ? interruptAtRest() : interruptRunningCode(), signal);
    errno = savedErrno;
}

// Settles each press that came while code ran at rest, as the handler could not without waiting.
void settleUnsettledPresses(const std::stop_token& stop)
{
    pollfd source{.fd = gUnsettledEvent, .events = POLLIN};
    while (!stop.stop_requested()) {
        eventfd_t presses;
        if (eventfd_read(gUnsettledEvent, &presses) == 0 && !stop.stop_requested())
            take(settleInterruption(), SIGINT);
        poll(&source, 1, -1);
    }
}

// Settles the stop signal that came while a turn ran, as the handler could not without waiting. The turn
// may be the main thread's own, which a halt must then end, so this cannot wait on the main thread.
void settleUnsettledStop(const std::stop_token& stop)
{
    pollfd source{.fd = gUnsettledEvent, .events = POLLIN};
    while (!stop.stop_requested() && !gStopUnsettled) {
        poll(&source, 1, -1);
        eventfd_t news;
        eventfd_read(gUnsettledEvent, &news);
    }
    if (gStopUnsettled && settleInterruption() == Interruption::halting)
        gHaltingSignal = gStopSignal.load();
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

MainLoop::~MainLoop()
{
    if (mSettler.joinable()) {
        mSettler.request_stop();
        eventfd_write(gUnsettledEvent, 1);
    }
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
    mSettler = std::jthread(settleUnsettledPresses);
}

void MainLoop::setAtRest(bool atRest)
{
    gAtRest = atRest;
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
    return gStopTaken;
}

void MainLoop::waitAtRest()
{
    gWaitsAtRest = true;
    mSettler = std::jthread(settleUnsettledStop);
}

void MainLoop::settleStop()
{
    if (gStopUnsettled && mSettler.joinable())
        mSettler.join();
}

int MainLoop::stopSignal() const
{
    return gStopSignal;
}

int MainLoop::haltingSignal() const
{
    return gHaltingSignal;
}

bool MainLoop::endAtOnceOnStopSignals()
{
    OnStop before = OnStop::requestEnd;
    return gOnStop.compare_exchange_strong(before, OnStop::endAtOnce) || before == OnStop::endAtOnce;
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
