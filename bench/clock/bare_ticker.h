// A thread that only wakes every millisecond, at the system clock's priority, and keeps how late it woke.
// Beside a measurement of the language's clocks it tells what part of their lateness the machine gives any
// thread that keeps time, with no language in the way.
#pragma once

#include <thread>

class BareTicker {
public:
    BareTicker();

    // Ends the thread, and answers the longest lateness in seconds, which `worst` answers from then on.
    double stop();
    double worst() const { return mWorst; }
    // How many times it woke more than `kLate` late, a run of late wake-ups counting once, as after a
    // stall the ticks that catch up are late too.
    static constexpr double kLate = 0.005;
    int timesLate() const { return mTimesLate; }
    // False when the system refused the priority, as it refuses the language's clocks too.
    bool isRealTime() const { return mIsRealTime; }

private:
    void run(std::stop_token stop);

    double mWorst = 0; // these two written by the thread until it is joined
    int mTimesLate = 0;
    std::jthread mThread;
    bool mIsRealTime = false;
};
