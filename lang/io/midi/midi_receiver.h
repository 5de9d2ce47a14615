// The thread that takes incoming MIDI into the language. The system's own thread only fills the inbox,
// because it may be an audio thread, which must never wait for the language lock. The language sees each
// message at the time at which it arrived, as `thisThread.seconds`.
#pragma once

#include "lang/io/midi/midi_parser.h"
#include "platform/midi/midi_system.h"

#include <map>
#include <thread>

class MidiReceiver {
public:
    MidiReceiver(std::shared_ptr<MidiPorts> ports, std::shared_ptr<MidiInbox> inbox,
                 std::shared_ptr<QZ_SyncCondition> arrived);
    // Without the language lock.
    ~MidiReceiver();

    // Under the language lock. Nothing more is delivered after it.
    void close() { mIsOpen = false; }

private:
    void run(const std::stop_token& stop);
    void deliver(MidiPacket packet, const std::stop_token& stop);

    const std::shared_ptr<MidiPorts> mPorts;
    const std::shared_ptr<MidiInbox> mInbox;
    const std::shared_ptr<QZ_SyncCondition> mArrived;
    // Running status and system-exclusive messages carry over within a port and a source.
    std::map<std::pair<int, int32_t>, MidiParser> mParsers; // the thread's own
    bool mIsOpen = true;                                    // under the language lock
    std::jthread mThread;
};
