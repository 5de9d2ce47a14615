/*
 * Blocks one shared set of signals, either for good or for the life of a shield.
 */
#include "platform/audio/signal_shield.h"

#include <initializer_list>
#include <pthread.h>

namespace {

// The signals that the program handles and its audio threads hold back.
sigset_t handledSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int number : {SIGINT, SIGTERM, SIGUSR1})
        sigaddset(&signals, number);
    return signals;
}

} // namespace

void blockHandledSignals()
{
    const sigset_t signals = handledSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

ScopedSignalShield::ScopedSignalShield()
{
    const sigset_t signals = handledSignals();
    pthread_sigmask(SIG_BLOCK, &signals, &mBefore);
}

ScopedSignalShield::~ScopedSignalShield()
{
    // Puts back the saved mask instead of unblocking the set, so signals that were blocked before
    // the shield stay blocked.
    pthread_sigmask(SIG_SETMASK, &mBefore, nullptr);
}
