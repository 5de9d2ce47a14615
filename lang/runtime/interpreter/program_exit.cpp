#include "lang/runtime/interpreter/program_exit.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t maxSignalSafeActions = 16;

// Filled before any signal may need them, and read in handlers without a lock.
std::array<std::atomic<SignalSafeAction>, maxSignalSafeActions> gSignalSafe{};
std::atomic<size_t> gSignalSafeCount = 0;

std::mutex& actionsMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Never destroyed, since any thread may end the program while `main` returns.
std::vector<std::function<void()>>& exitActions()
{
    static auto* actions = new std::vector<std::function<void()>>;
    return *actions;
}

std::atomic<bool> gExitActionsRan = false;
std::atomic<bool (*)()> gBeforeWaitingForTheReader = nullptr;

void runSignalSafeActions()
{
    for (size_t i = gSignalSafeCount; i-- > 0;) {
        if (const SignalSafeAction action = gSignalSafe[i])
            action();
    }
}

constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, std::size(crashSignals)> gBeforeCrashHandlers{};

// The handler that was there before takes the signal again: a fault comes back as its instruction runs
// once more, and a signal that was sent is sent again.
void onCrash(int signal, siginfo_t* info, void*)
{
    runSignalSafeActions();
    for (size_t i = 0; i < std::size(crashSignals); ++i) {
        if (crashSignals[i] == signal)
            sigaction(signal, &gBeforeCrashHandlers[i], nullptr);
    }
    if (info->si_code <= 0)
        raise(signal);
}

} // namespace

bool runWithin(std::chrono::milliseconds patience, std::function<void()> action)
{
    struct Run {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    const auto run = std::make_shared<Run>();
    std::thread([run, action = std::move(action)] {
        action();
        const std::lock_guard lock(run->mutex);
        run->done = true;
        run->ended.notify_all();
    }).detach();
    std::unique_lock lock(run->mutex);
    return run->ended.wait_for(lock, patience, [&run] { return run->done; });
}

void atProgramExit(std::function<void()> action)
{
    const std::lock_guard lock(actionsMutex());
    exitActions().push_back(std::move(action));
}

void atAbruptExit(SignalSafeAction action)
{
    const size_t index = gSignalSafeCount;
    if (index == maxSignalSafeActions)
        return;
    gSignalSafe[index] = action;
    gSignalSafeCount = index + 1;
}

void runExitActions()
{
    if (gExitActionsRan.exchange(true))
        return;
    std::vector<std::function<void()>> actions;
    {
        const std::lock_guard lock(actionsMutex());
        actions = exitActions();
    }
    for (auto action = actions.rbegin(); action != actions.rend(); ++action)
        (*action)();
    runSignalSafeActions();
}

void letExitWaitForTheReader(bool (*beforeWaiting)())
{
    gBeforeWaitingForTheReader = beforeWaiting;
}

void exitProgram(int status, std::function<void()> flushOutput)
{
    const auto beforeWaiting = gBeforeWaitingForTheReader.load();
    const bool waitsForTheReader = beforeWaiting && beforeWaiting();
    const auto flush = [waitsForTheReader](std::function<void()> action) {
        // On a thread of its own all the same, so that this one waits in a join, where a stop signal is
        // taken at once also under a runtime that runs handlers only in calls that it knows to wait, as the
        // thread sanitizer does, rather than in a write.
        if (waitsForTheReader)
            std::thread(std::move(action)).join();
        else
            runWithin(exitOutputPatience, std::move(action));
    };
    if (flushOutput)
        flush(std::move(flushOutput));
    runExitActions();
    flush([] { std::fflush(nullptr); });
    _exit(status);
}

void endAbruptly(int signal)
{
    runSignalSafeActions();
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal); // for a signal whose default is not to end the program
}

void catchCrashes()
{
    struct sigaction action = {};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    for (size_t i = 0; i < std::size(crashSignals); ++i)
        sigaction(crashSignals[i], &action, &gBeforeCrashHandlers[i]);
}
