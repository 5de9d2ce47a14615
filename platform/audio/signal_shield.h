// The audio thread must never be stopped in its cycle to run a handler, and the signals that the program
// handles (an interrupt, a request to end, a halt of the language) go to any thread that does not block
// them. Each audio thread therefore blocks them: one that a library starts on request inherits the mask
// of the thread that asked, and one whose library calls code of ours as it begins blocks them there.
#pragma once

#include <csignal>

// Blocks the signals that the program handles on the calling thread.
void blockHandledSignals();

// Blocks them on the calling thread while it lives, so that threads started meanwhile inherit the block.
class ScopedSignalShield {
public:
    ScopedSignalShield();
    ~ScopedSignalShield();
    ScopedSignalShield(const ScopedSignalShield&) = delete;
    ScopedSignalShield& operator=(const ScopedSignalShield&) = delete;

private:
    sigset_t mBefore;
};
