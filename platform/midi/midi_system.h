// The machine's MIDI, through RtMidi: the ALSA sequencer when it opens, else JACK. Every connection is a
// port of its own, which closes with its last owner; that waits for the system's thread.
// Any thread but an audio thread may call all of this.
#pragma once

#include "platform/midi/midi_inbox.h"

#include <string>

// A longer message would be dropped by either system without a word.
inline constexpr size_t kMaxMidiMessageSize = 16000;

struct MidiEndpoint {
    int32_t id;
    std::string device;
    std::string name;
};

inline bool includesEndpoint(const std::vector<MidiEndpoint>& endpoints, int32_t id)
{
    return std::ranges::find(endpoints, id, &MidiEndpoint::id) != endpoints.end();
}

// What is thrown when a client or a port cannot be made.
struct MidiFailure {
    int code;
};

// How fast the system carries output away. A message weighs its size and `overhead`.
struct MidiFlow {
    int64_t capacity;
    int64_t perTick;
    int64_t overhead;
};

class MidiInput;

class MidiOutput {
public:
    // One thread at a time, which must keep to the system's flow.
    virtual void send(std::span<const uint8_t> message) = 0;

protected:
    ~MidiOutput() = default;
};

class MidiSystem {
public:
    MidiSystem();

    // Without our own ports. Empty once the JACK server has gone.
    std::vector<MidiEndpoint> sources() const;
    std::vector<MidiEndpoint> destinations() const;

    // Null when no such endpoint exists.
    std::shared_ptr<MidiInput> openInput(int32_t source, const std::string& portName,
                                         std::shared_ptr<MidiInbox> inbox) const;
    std::shared_ptr<MidiOutput> openOutput(int32_t destination, const std::string& portName) const;

    MidiFlow flow() const;
    // JACK's cycles, or milliseconds.
    int64_t ticks() const;

    struct Server;

private:
    struct Probes;

    std::shared_ptr<Server> mServer;
    std::shared_ptr<Probes> mProbes;
};
