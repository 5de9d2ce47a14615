// For a thread that says goodbye to a server: if the server has died, that must not end the process.
#pragma once

#include <csignal>

inline void blockBrokenPipeSignal()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}
