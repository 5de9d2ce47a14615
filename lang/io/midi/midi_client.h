// The language's MIDI client: numbered input and output ports, which exist from the start, and the routes
// between them and the machine's endpoints that the language asked for. A route from an output port to a
// destination is made by the first message that takes it; the port then carries its messages to every
// destination connected to it, by us or by another program.
//
// It is used under the language lock and destroyed without it, after `close`.
#pragma once

#include "lang/io/midi/midi_receiver.h"
#include "lang/io/midi/midi_sender.h"

#include <set>

class MidiClient {
public:
    // The counts are clipped to 1..16. Throws MidiFailure.
    MidiClient(int numInputs, int numOutputs);

    const MidiPorts& ports() const { return *mPorts; }
    bool hasInput(int port) const { return port >= 0 && port < mPorts->numInputs(); }
    bool hasOutput(int port) const { return port >= 0 && port < mPorts->numOutputs(); }

    // These are false when there is no such endpoint, or the route cannot be made.
    bool connect(int port, int32_t source);
    bool disconnect(int port, int32_t source);
    // For the language's elapsed time `seconds`.
    bool send(int port, int32_t destination, MidiBytes bytes, double seconds);

    // Nothing more is delivered to the language.
    void close() { mReceiver.close(); }
    // Makes every route afresh, which finds the devices that were unplugged and have come back.
    void restart();

private:
    using Route = std::pair<int, int32_t>; // a port and an endpoint

    bool reaches(Route route);
    void scanDestinations();

    const std::shared_ptr<QZ_SyncCondition> mArrived = std::make_shared<QZ_SyncCondition>();
    const std::shared_ptr<MidiInbox> mInbox = std::make_shared<MidiInbox>(mArrived);
    const std::shared_ptr<MidiPorts> mPorts;
    MidiReceiver mReceiver{mPorts, mInbox, mArrived};
    MidiSender mSender{mPorts};
    std::set<Route> mInputs;
    std::set<Route> mOutputs;
    std::vector<MidiEndpoint> mDestinations;
    uint64_t mNextScanNanos = 0;
};
