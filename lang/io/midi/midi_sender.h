// The thread that sends MIDI: each message at its time, those of one time in the order given, and no
// faster than the system carries them away, so that a burst is delayed rather than lost.
#pragma once

#include "platform/midi/midi_system.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>

class MidiSender {
public:
    explicit MidiSender(const MidiSystem& system);
    // What is due still goes out, if that takes no more than a moment. The rest is dropped.
    ~MidiSender();

    // A latency that is not above 0 means now.
    void send(std::shared_ptr<MidiOutput> output, MidiBytes bytes, double latencySeconds);

private:
    using Clock = std::chrono::steady_clock;

    struct Message {
        std::shared_ptr<MidiOutput> output;
        MidiBytes bytes;
    };

    void run();
    std::optional<Message> waitForMessage();
    bool waitForRoom(int64_t weight);
    bool isPastDeadline();

    const MidiSystem& mSystem;

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::multimap<Clock::time_point, Message> mQueue;
    std::optional<Clock::time_point> mClosedAt;

    // The thread's own: the weight that the system had still to carry away at that tick.
    int64_t mBacklog = 0;
    int64_t mBacklogTick = 0;

    std::jthread mThread;
};
