#include "lang/io/midi/midi_client.h"

#include "lang/io/devices/disposal.h"
#include "lang/runtime/post/post.h"
#include "platform/host_clock.h"

namespace {

constexpr int maxPorts = 16;

// Looking for unplugged destinations costs too much to do for every message.
constexpr uint64_t scanIntervalNanos = 250'000'000;

} // namespace

MidiClient::MidiClient(int numInputs, int numOutputs)
    : mNumInputs(std::clamp(numInputs, 1, maxPorts)), mNumOutputs(std::clamp(numOutputs, 1, maxPorts))
{
}

// A route that exists is made afresh, since its source may have been unplugged meanwhile.
bool MidiClient::connect(int port, int32_t source)
{
    if (!disconnect(port, source))
        return false;
    const std::string name = "in" + std::to_string(port);
    Input input{mReceiver.add(source)};
    try {
        input.port = mSystem.openInput(source, name, input.connection->inbox);
    } catch (const MidiFailure& failure) {
        post("Could not create MIDI port %s. error %d\n", name.c_str(), failure.code);
    }
    if (!input.port) {
        mReceiver.remove(input.connection);
        return false;
    }
    mInputs[{port, source}] = std::move(input);
    return true;
}

bool MidiClient::disconnect(int port, int32_t source)
{
    if (auto input = mInputs.extract({port, source})) {
        mReceiver.remove(input.mapped().connection);
        disposeLater(std::move(input.mapped().port));
    }
    return includesEndpoint(mSystem.sources(), source);
}

void MidiClient::disconnectAll()
{
    for (const auto& [route, input] : mInputs)
        mReceiver.remove(input.connection);
}

bool MidiClient::send(int port, int32_t destination, MidiBytes bytes, double latencySeconds)
{
    std::shared_ptr<MidiOutput> output = outputFor({port, destination});
    if (!output)
        return false;
    mSender.send(std::move(output), std::move(bytes), latencySeconds);
    return true;
}

void MidiClient::restart()
{
    closeOutputsExcept({});
    const std::vector<MidiEndpoint> sources = mSystem.sources();
    std::vector<Route> present;
    for (const auto& [route, input] : mInputs) {
        if (includesEndpoint(sources, route.second))
            present.push_back(route);
    }
    for (const auto& [port, source] : present)
        connect(port, source);
}

std::shared_ptr<MidiOutput> MidiClient::outputFor(Route route)
{
    if (const uint64_t now = hostNanos(); now >= mNextScanNanos) {
        mNextScanNanos = now + scanIntervalNanos;
        closeOutputsExcept(mSystem.destinations());
    }
    if (const auto open = mOutputs.find(route); open != mOutputs.end())
        return open->second;
    try {
        if (auto output = mSystem.openOutput(route.second, "out" + std::to_string(route.first)))
            return mOutputs[route] = std::move(output);
    } catch (const MidiFailure& failure) {
        post("Could not create MIDI out port. error %d\n", failure.code);
    }
    return nullptr;
}

void MidiClient::closeOutputsExcept(const std::vector<MidiEndpoint>& destinations)
{
    for (auto& [route, output] : mOutputs) {
        if (!includesEndpoint(destinations, route.second))
            disposeLater(std::move(output));
    }
    std::erase_if(mOutputs, [](const auto& entry) { return !entry.second; });
}
