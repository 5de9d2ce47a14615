// The thread that takes incoming MIDI into the language. The system's own thread only fills the inboxes,
// because it may be an audio thread, which must never wait for the language lock.
#pragma once

#include "lang/io/midi/midi_parser.h"
#include "platform/midi/midi_inbox.h"

#include <mutex>
#include <thread>

class MidiReceiver {
public:
    struct Connection {
        int32_t source;
        std::shared_ptr<MidiInbox> inbox;
        MidiParser parser;  // the thread's own
        bool isOpen = true; // under the language lock
    };

    MidiReceiver();
    // Without the language lock.
    ~MidiReceiver();

    // Under the language lock. Nothing more is delivered from a connection that has been removed.
    std::shared_ptr<Connection> add(int32_t source);
    void remove(const std::shared_ptr<Connection>& connection);

private:
    void run(const std::stop_token& stop);
    std::vector<std::shared_ptr<Connection>> connections();

    const std::shared_ptr<QZ_SyncCondition> mArrived = std::make_shared<QZ_SyncCondition>();
    std::mutex mMutex;
    std::vector<std::shared_ptr<Connection>> mConnections;
    std::jthread mThread;
};
