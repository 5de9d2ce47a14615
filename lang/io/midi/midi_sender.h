// The thread that hands MIDI to the client's ports: each message as its time comes within the ports' lead,
// earlier times first and those of one time in the order given. A message that finds its port full waits,
// and so do those after it, so that a burst is delayed rather than lost.
#pragma once

#include "platform/midi/midi_system.h"

#include <condition_variable>
#include <map>
#include <thread>

class MidiSender {
public:
    explicit MidiSender(std::shared_ptr<MidiPorts> ports);
    // What is due still goes out, if that takes no more than a moment. The rest is dropped.
    ~MidiSender();

    // For the host time `nanos`; a time that has passed means now.
    void send(int port, uint64_t nanos, MidiBytes bytes);

private:
    struct Message {
        int port;
        MidiBytes bytes;
    };
    using Queue = std::multimap<uint64_t, Message>;

    void run();
    std::optional<Queue::node_type> waitForMessage();
    void noteLateness(uint64_t nanos);
    bool isPastDeadline();

    const std::shared_ptr<MidiPorts> mPorts;

    std::mutex mMutex;
    std::condition_variable mChanged;
    Queue mQueue;
    std::optional<uint64_t> mClosedAt;
    uint64_t mWakeMarginNanos; // how much earlier than the ports ask messages are handed over

    std::jthread mThread;
};
