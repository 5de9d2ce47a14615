// A repeating timer whose task runs on the main thread, inside the language and without `canCallOS`.
// Firings that the main thread has no time for are skipped.
#pragma once

#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/main_thread_queue.h"

#include <memory>
#include <thread>

// How a firing gets to the main thread. A program that drains the main-thread queue only now and then, as
// the editor does, names a quicker way before it compiles the library.
inline void (*gPostTimerFiring)(std::function<void()>) = [](std::function<void()> firing) {
    deferToMainThread(std::move(firing));
};

// Used under the language lock, on any thread.
class PollingTimer {
public:
    // Replaces the running timer. It fires at once, then every period, which is at least a millisecond.
    void start(double periodSeconds, LanguageTask task);
    // No firing begins after this.
    void stop();

private:
    std::unique_ptr<std::jthread> mThread;
};
