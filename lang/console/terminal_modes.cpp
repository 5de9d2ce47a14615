#include "lang/console/terminal_modes.h"

#include "lang/runtime/interpreter/hooks.h"
#include "lang/runtime/interpreter/program_exit.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int terminal = STDIN_FILENO;
constexpr int stopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

termios gKept{};
std::atomic<bool> gIsKept = false;
// The program's own modes, from a stop in the foreground until it is continued there, perhaps after
// a time in the background.
termios gOwn{};
std::atomic<bool> gOwnAwaitForeground = false;
std::atomic<bool> gResumed = false;

std::atomic<unsigned> gStops = 0;

// Never destroyed: the end of the program holds it.
std::mutex& terminalMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

void takeStopSignal(int signal);

// The program's own modes come back once it is in the foreground again. Async-signal-safe.
bool takeOwnModesBack()
{
    if (!ownsTerminal() || !gOwnAwaitForeground.exchange(false))
        return false;
    tcsetattr(terminal, TCSANOW, &gOwn);
    return true;
}

// SIGCONT, which a shell sends to continue a program that it has stopped.
void resume(int)
{
    const int savedErrno = errno;
    takeOwnModesBack();
    gResumed = true;
    callHook(gRuntimeHooks.wakeMainThread);
    errno = savedErrno;
}

void catchStopSignal(int signal)
{
    struct sigaction action = {};
    action.sa_handler = takeStopSignal;
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// Stops as the signal would have, with the kept modes on the terminal meanwhile.
void takeStopSignal(int signal)
{
    const int savedErrno = errno;
    // Only the background has the terminal's stops, and one may come late, after a shell's fg.
    if (signal != SIGTSTP && ownsTerminal()) {
        errno = savedErrno;
        return;
    }
    if (!gOwnAwaitForeground && ownsTerminal() && tcgetattr(terminal, &gOwn) == 0) {
        gOwnAwaitForeground = true;
        restoreTerminalModes();
    }

    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signal, &byDefault, nullptr);
    sigset_t only, before;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, &before);
    raise(signal);
    // Continued.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    catchStopSignal(signal);
    ++gStops;
    errno = savedErrno;
}

} // namespace

void keepTerminalModes()
{
    if (gIsKept || tcgetattr(terminal, &gKept) != 0)
        return;
    gIsKept = true;
    atAbruptExit(restoreTerminalModes);
    atProgramExit([] {
        terminalMutex().lock();
        restoreTerminalModes();
    });
    for (const int signal : stopSignals)
        catchStopSignal(signal);
    struct sigaction continued = {};
    continued.sa_handler = resume;
    continued.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &continued, nullptr);
}

std::unique_lock<std::mutex> holdTerminalModes()
{
    return std::unique_lock(terminalMutex());
}

void restoreTerminalModes()
{
    if (gIsKept && ownsTerminal())
        tcsetattr(terminal, TCSANOW, &gKept);
}

// A terminal that is not the controlling one has no foreground to be in.
bool ownsTerminal()
{
    const pid_t foreground = tcgetpgrp(terminal);
    return foreground < 0 || foreground == getpgrp();
}

bool stopForTerminal()
{
    // A shell may be about to bring the program to the foreground, having read its fg from the terminal
    // that told the program of input; the stop would then come after it.
    constexpr int glances = 5;
    constexpr useconds_t glanceMicroseconds = 10'000;
    for (int i = 0; i < glances; ++i) {
        if (ownsTerminal())
            return true;
        usleep(glanceMicroseconds);
    }
    const unsigned stops = gStops;
    raise(SIGTTIN);
    return gStops != stops || ownsTerminal();
}

bool takeTerminalResumed()
{
    // A shell's fg of a program that runs in the background may send no signal.
    const bool tookBack = takeOwnModesBack();
    return gResumed.exchange(false) || tookBack;
}
