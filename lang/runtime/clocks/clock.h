// A queue of tasks ordered by beat, a mapping from beats to seconds, and a thread that sends `awake` to
// each task when it is due. A task that answers a number is queued again that many beats after the beat
// it was due at, so lateness never adds up. The system clock is a Clock with the identity mapping.
//
// Everything but `join` needs the language lock, which the thread holds except while it waits.
#pragma once

#include "lang/runtime/clocks/tempo_map.h"
#include "lang/runtime/memory/rooted.h"
#include "platform/thread_priority.h"

#include <algorithm>
#include <condition_variable>
#include <optional>
#include <thread>

class HaltableRound;
struct VMGlobals;

// A negative delay counts as none, so that logical time never runs backwards. A NaN stays NaN, which
// schedules nothing.
inline double forwardDelay(double delay)
{
    return std::max(delay, 0.0);
}

class Clock {
public:
    explicit Clock(VMGlobals* g, const TempoMap& map = {}) : mVM(g), mMap(map), mBeats(map.baseBeats()) {}

    // Gives the clock the object that its tasks see as their clock, and the Array for its heap. Both stay
    // reachable until the thread has ended.
    void attach(KroObject* langObject, KroObject* queue);
    bool isAttached() const { return bool(mBeatQueue); }

    // Throws std::system_error when there is no thread to be had.
    void start(ThreadPriority priority);
    // No task is woken after this. The thread ends as soon as it gets the lock.
    void StopReq();
    bool hasEnded() const { return mEnded; }
    // Call it without the lock, unless the thread has ended.
    void join();

    const TempoMap& map() const { return mMap; }
    double ElapsedBeats() const;
    void SetAll(double tempo, double beats, double seconds);
    // These keep the mapping continuous: the given beat, or time, stays where it was.
    void SetTempoAtBeat(double tempo, double beats) { SetAll(tempo, beats, mMap.beatsToSecs(beats)); }
    void SetTempoAtTime(double tempo, double seconds) { SetAll(tempo, mMap.secsToBeats(seconds), seconds); }

    // Answers a primitive's result code. A full queue is posted and a NaN ignored, and both count as success.
    int Add(double beats, kroslot task);
    void Clear();
    void Dump() const;

    // The thread's two steps, which take the time as an argument so that a test can supply its own.
    // The first wakes whatever is due at that time, even if it was queued meanwhile, and lets in whoever
    // waits for the lock between the tasks, until a halt ends the round. False if nothing was due.
    bool wakeDueTasks(double seconds);
    // Nothing when only a change to the clock can make a task due.
    std::optional<double> nextDeadline() const;

private:
    void Run();
    std::optional<double> firstBeat() const;
    // False when a halt has ended the task.
    bool wakeFirstTask(const HaltableRound& round);

    VMGlobals* mVM;
    Rooted mLangObj;
    Rooted mBeatQueue;
    Rooted mWakingTask; // off the queue, and after a tail call off the stack too
    TempoMap mMap;
    double mBeats; // of the task woken last
    bool mRunning = true;
    bool mEnded = false;
    std::thread mClockThread;
    std::condition_variable_any mWakeCond;
};
