// Lets a real-time thread wake one worker. `Signal` takes no lock and never blocks, and no signal is lost.
#pragma once

#include <atomic>

class QZ_SyncCondition {
public:
    // Any thread.
    void Signal()
    {
        ++writeCount;
        writeCount.notify_one();
    }

    // Waits for a signal given after this call began.
    void WaitNext()
    {
        readCount = writeCount.load();
        writeCount.wait(readCount);
    }

    // Consumes one signal.
    void WaitEach()
    {
        writeCount.wait(readCount);
        ++readCount;
    }

    // Consumes all pending signals, at least one.
    void WaitOnce()
    {
        writeCount.wait(readCount);
        readCount = writeCount.load();
    }

private:
    unsigned readCount = 0; // the waiter's alone
    std::atomic<unsigned> writeCount = 0;
};
