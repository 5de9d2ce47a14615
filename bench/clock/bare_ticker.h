// A thread that only wakes every millisecond, at the system clock's priority, and keeps how late it woke.
// Beside a measurement of the language's clocks it tells what part of their lateness the machine gives any
// thread that keeps time, with no language in the way.
#pragma once

#include <thread>

class BareTicker {
public:
    BareTicker();

    // Ends the thread, and answers the longest lateness in seconds.
    double stop();
    // False when the system refused the priority, as it refuses the language's clocks too.
    bool isRealTime() const { return mIsRealTime; }

private:
    void run(std::stop_token stop);

    double mWorst = 0; // written by the thread until it is joined
    std::jthread mThread;
    bool mIsRealTime = false;
};
