#include "platform/thread_priority.h"

#include <sched.h>

bool requestRealTimePriority(pthread_t thread, ThreadPriority priority)
{
    const sched_param parameters{.sched_priority = int(priority)};
    // A shell command started from a scheduled task must not inherit the priority.
    return pthread_setschedparam(thread, SCHED_RR | SCHED_RESET_ON_FORK, &parameters) == 0;
}
