// The machine's MIDI: a client with numbered input and output ports, which other programs see and may
// connect to from the moment it opens. It speaks to the ALSA sequencer when that opens, else to JACK.
//
// Output is timed: each message goes out at the host time that it is given, to the frame on JACK and
// through a sequencer queue on ALSA, so a message handed over early enough is exact. One that is late goes
// out as soon as it can. A port sends in order of time, and the messages of one time in the order in which
// they were handed over.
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

// What is thrown when a client cannot be made.
struct MidiFailure {
    int code;
};

// A port that could not be made. The ports before it exist; no later one was tried.
struct MidiPortFailure {
    bool isOutput;
    std::string name;
    int code;
};

// The language calls these, under its lock, except where they say otherwise; an audio thread never does.
class MidiPorts {
public:
    virtual ~MidiPorts() = default;

    virtual int numInputs() const = 0;
    virtual int numOutputs() const = 0;
    virtual std::optional<MidiPortFailure> portFailure() const = 0;

    // Without our own ports. Empty once the JACK server has gone.
    virtual std::vector<MidiEndpoint> sources() const = 0;
    virtual std::vector<MidiEndpoint> destinations() const = 0;

    // False when there is no such endpoint or the system refuses. Connecting twice does no harm.
    virtual bool connectSource(int input, int32_t source) = 0;
    virtual bool disconnectSource(int input, int32_t source) = 0;
    virtual bool connectDestination(int output, int32_t destination) = 0;

    // The id that a packet of this input port stands for when it names no source: the source if only one is
    // connected, else the port's own. Only the reader of the inbox calls this.
    virtual int32_t senderOf(int input) = 0;

    // How long before its time a message must be scheduled to go out exactly, besides the time that the
    // scheduling thread takes to wake. Any thread.
    virtual uint64_t leadNanos() const = 0;
    // Hands a message to an output port, for the host time `nanos`. False, with nothing done, while the
    // port has no room for it. Only one thread calls this.
    virtual bool schedule(int output, uint64_t nanos, std::span<const uint8_t> message) = 0;
    // Whether everything scheduled has gone out. The thread that schedules calls this.
    virtual bool isIdle() const = 0;
    // Whether the system has gone away, so that nothing will come or go again. Any thread.
    virtual bool isLost() const = 0;
};

// Every packet that arrives goes to `inbox`, which may be null when none is awaited. Throws MidiFailure.
std::shared_ptr<MidiPorts> openMidiPorts(int numInputs, int numOutputs, std::shared_ptr<MidiInbox> inbox);

// The backends.
std::shared_ptr<MidiPorts> openJackMidiPorts(int numInputs, int numOutputs, std::shared_ptr<MidiInbox> inbox);
// Null when the machine has no sequencer.
std::shared_ptr<MidiPorts> openAlsaMidiPorts(int numInputs, int numOutputs, std::shared_ptr<MidiInbox> inbox);
