// The language's MIDI client: numbered input and output ports, and the routes between them and the
// machine's endpoints. A route to a destination is opened by the first message that takes it.
//
// It is used under the language lock and destroyed without it, after `disconnectAll`.
#pragma once

#include "lang/io/midi/midi_receiver.h"
#include "lang/io/midi/midi_sender.h"

class MidiClient {
public:
    // The counts are clipped to 1..16. Throws MidiFailure.
    MidiClient(int numInputs, int numOutputs);

    const MidiSystem& system() const { return mSystem; }
    bool hasInput(int port) const { return port >= 0 && port < mNumInputs; }
    bool hasOutput(int port) const { return port >= 0 && port < mNumOutputs; }

    // These are false when there is no such endpoint, or its port cannot be made, which they post.
    bool connect(int port, int32_t source);
    bool disconnect(int port, int32_t source);
    bool send(int port, int32_t destination, MidiBytes bytes, double latencySeconds);

    void disconnectAll();
    // Makes every route afresh, which finds the devices that were unplugged and have come back.
    void restart();

private:
    using Route = std::pair<int, int32_t>; // a port and an endpoint

    struct Input {
        std::shared_ptr<MidiReceiver::Connection> connection;
        std::shared_ptr<MidiInput> port;
    };

    std::shared_ptr<MidiOutput> outputFor(Route route);
    void closeOutputsExcept(const std::vector<MidiEndpoint>& destinations);

    const int mNumInputs;
    const int mNumOutputs;
    const MidiSystem mSystem;
    MidiReceiver mReceiver;
    std::map<Route, Input> mInputs;
    std::map<Route, std::shared_ptr<MidiOutput>> mOutputs;
    uint64_t mNextScanNanos = 0;
    MidiSender mSender{mSystem};
};
