// A repeating timer whose task runs on the main thread, inside the language and without `canCallOS`.
// It works through the main-thread queue, so it serves the console and the editor alike. Firings that
// the main thread has no time for are skipped.
#pragma once

#include "lang/runtime/interpreter/entry.h"

#include <memory>
#include <thread>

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
