// The language's time: seconds elapsed since start-up, on the monotonic host clock. It never jumps; only
// its relation to OSC time tags follows the wall clock. Readable from any thread without a lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

extern std::uint64_t gHostStartNanos;                // the host clock at elapsed time 0
extern std::atomic<std::uint64_t> gHostOSCoffset;    // the OSC time of host time 0
extern std::atomic<std::uint64_t> gElapsedOSCoffset; // the OSC time of elapsed time 0

// Makes now elapsed time 0 and starts the thread that keeps the offsets current. Call it before any other
// thread reads the time.
void startTimeBase();
void stopTimeBase();

// Measures both offsets anew.
void syncOSCOffsetWithTimeOfDay();

double bootSeconds();
double elapsedTime();

std::uint64_t OSCTime();
std::uint64_t ElapsedTimeToOSC(double elapsed);
double OSCToElapsedTime(std::uint64_t tag);

// The wall-clock time of an elapsed time.
void ElapsedTimeToTimespec(double elapsed, timespec* out);
void doubleToTimespec(double seconds, timespec* out);
