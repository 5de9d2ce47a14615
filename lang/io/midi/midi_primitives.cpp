// The primitives of MIDIClient, MIDIIn and MIDIOut.
#include "lang/io/devices/devices.h"
#include "lang/io/devices/disposal.h"
#include "lang/io/midi/midi_client.h"
#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

#include <utility>

namespace {

// Owned, but never destroyed at exit, when its threads may be waiting for the language lock.
MidiClient* gMIDIClient = nullptr;

struct EndpointLists {
    std::vector<MidiEndpoint> sources;
    std::vector<MidiEndpoint> destinations;
};

// This needs no client. A machine without MIDI has no endpoints.
EndpointLists listEndpoints()
try {
    if (gMIDIClient)
        return {gMIDIClient->ports().sources(), gMIDIClient->ports().destinations()};
    std::shared_ptr<MidiPorts> ports = openMidiPorts(0, 0, nullptr);
    EndpointLists lists{ports->sources(), ports->destinations()};
    disposeLater(std::move(ports));
    return lists;
} catch (const MidiFailure&) {
    return {};
}

int prListMIDIEndpoints(VMGlobals* g, int numArgsPushed)
{
    const auto column = [g](const std::vector<MidiEndpoint>& endpoints, auto field) {
        return newArrayFrom(g, endpoints, [field](const MidiEndpoint& endpoint) { return endpoint.*field; });
    };
    const auto [sources, destinations] = listEndpoints();
    return PrimitiveCall(g, numArgsPushed)
        .answer(newArrayOf(g, column(sources, &MidiEndpoint::id), column(sources, &MidiEndpoint::device),
                           column(sources, &MidiEndpoint::name), column(destinations, &MidiEndpoint::id),
                           column(destinations, &MidiEndpoint::name),
                           column(destinations, &MidiEndpoint::device)));
}

int prInitMIDI(VMGlobals* g, int numArgsPushed)
{
    int numInputs, numOutputs;
    if (int failure = PrimitiveCall(g, numArgsPushed).read(numInputs, numOutputs))
        return failure;
    midiCleanUp();
    try {
        gMIDIClient = new MidiClient(numInputs, numOutputs);
    } catch (const MidiFailure& failure) {
        post("Could not create MIDI client. error %d\n", failure.code);
        return primFailed;
    }
    // The ports made before the one refused stay.
    const std::optional<MidiPortFailure> failure = gMIDIClient->ports().portFailure();
    if (!failure)
        return primOk;
    if (failure->isOutput)
        post("Could not create MIDI out port. error %d\n", failure->code);
    else
        post("Could not create MIDI port %s. error %d\n", failure->name.c_str(), failure->code);
    return primFailed;
}

int prInitMIDIClient(VMGlobals*, int)
{
    return primOk;
}

template <bool (MidiClient::*change)(int, int32_t)>
int prChangeConnection(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    int port, source;
    if (int failure = call.read(port))
        return failure;
    if (!gMIDIClient || !gMIDIClient->hasInput(port))
        return primIndexOutOfRange;
    if (int failure = call.readFrom(2, source))
        return failure;
    return (gMIDIClient->*change)(port, source) ? primOk : primFailed;
}

constexpr PrimitiveHandler prConnectMIDIIn = prChangeConnection<&MidiClient::connect>;
constexpr PrimitiveHandler prDisconnectMIDIIn = prChangeConnection<&MidiClient::disconnect>;

int prDisposeMIDIClient(VMGlobals*, int)
{
    midiCleanUp();
    return primOk;
}

int prRestartMIDI(VMGlobals*, int)
{
    if (gMIDIClient)
        gMIDIClient->restart();
    return primOk;
}

// A message goes out at the time of the code that sends it, the logical time of a routine, and not at the
// moment at which that code happens to run.
double sendingTime(VMGlobals* g, double latency)
{
    constexpr double longestLatency = 1e8;
    const double now = Argument(g->thread->seconds).asDouble().value_or(elapsedTime());
    return latency > 0 ? now + std::min(latency, longestLatency) : now;
}

int prSendMIDIOut(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    int port, destination, size, status, channel, data1, data2;
    double latency;
    if (int failure = call.read(port, destination, size, status, channel, data1, data2, latency))
        return failure;
    MidiBytes bytes{uint8_t((status & 0xF0) | (channel & 0x0F)), uint8_t(data1), uint8_t(data2)};
    if (!gMIDIClient || !gMIDIClient->hasOutput(port) || size < 1 || size > std::ssize(bytes))
        return primIndexOutOfRange;
    bytes.resize(size);
    return gMIDIClient->send(port, destination, std::move(bytes), sendingTime(g, latency)) ? primOk
                                                                                           : primFailed;
}

// It takes the first output port.
int prSendSysex(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* data = call.arg(2).asKindOf(class_int8array);
    if (!data)
        return primWrongType;
    int destination;
    if (call.read(destination) != primOk || !gMIDIClient || data->size == 0
        || size_t(data->size) > kMaxMidiMessageSize)
        return primFailed;
    MidiBytes bytes(data->data<uint8_t>(), data->data<uint8_t>() + data->size);
    return gMIDIClient->send(0, destination, std::move(bytes), sendingTime(g, 0)) ? primOk : primFailed;
}

} // namespace

void midiCleanUp()
{
    if (gMIDIClient)
        gMIDIClient->close();
    disposeLater(std::unique_ptr<MidiClient>(std::exchange(gMIDIClient, nullptr)));
}

void initMIDIPrimitives()
{
    definePrimitives({
        {"_ListMIDIEndpoints", prListMIDIEndpoints, 1},
        {"_InitMIDI", prInitMIDI, 3},
        {"_InitMIDIClient", prInitMIDIClient, 1},
        {"_ConnectMIDIIn", prConnectMIDIIn, 3},
        {"_DisconnectMIDIIn", prDisconnectMIDIIn, 3},
        {"_DisposeMIDIClient", prDisposeMIDIClient, 1},
        {"_RestartMIDI", prRestartMIDI, 1},
        {"_SendMIDIOut", prSendMIDIOut, 9},
        {"_SendSysex", prSendSysex, 3},
    });
    midiCleanUp();
}
