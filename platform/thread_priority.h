// Real-time scheduling for the threads that keep time. It is a request only: ordinary users are often
// refused, and everything then works with more jitter.
#pragma once

#include <pthread.h>

// Round-robin priorities. All lie below 5, the lowest that an audio server gives its clients' callbacks.
enum class ThreadPriority { tempoClock = 1, systemClock = 2, serverHelper = 3, audio = 4 };

// False when the system refuses.
bool requestRealTimePriority(pthread_t thread, ThreadPriority priority);
