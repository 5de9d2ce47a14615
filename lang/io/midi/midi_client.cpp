#include "lang/io/midi/midi_client.h"

#include "lang/runtime/clocks/time_base.h"
#include "platform/host_clock.h"

namespace {

constexpr int maxPorts = 16;

// Looking for unplugged destinations costs too much to do for every message.
constexpr uint64_t scanIntervalNanos = 250'000'000;

uint64_t hostNanosAt(double elapsedSeconds)
{
    return gHostStartNanos + uint64_t(std::max(elapsedSeconds, 0.0) / secondsPerNano);
}

} // namespace

MidiClient::MidiClient(int numInputs, int numOutputs)
    : mPorts(openMidiPorts(std::clamp(numInputs, 1, maxPorts), std::clamp(numOutputs, 1, maxPorts), mInbox))
{
}

// A route that exists is made afresh, since its source may have been unplugged meanwhile.
bool MidiClient::connect(int port, int32_t source)
{
    if (!disconnect(port, source) || !mPorts->connectSource(port, source))
        return false;
    mInputs.insert({port, source});
    return true;
}

bool MidiClient::disconnect(int port, int32_t source)
{
    mInputs.erase({port, source});
    return mPorts->disconnectSource(port, source);
}

bool MidiClient::send(int port, int32_t destination, MidiBytes bytes, double seconds)
{
    if (!reaches({port, destination}))
        return false;
    mSender.send(port, hostNanosAt(seconds), std::move(bytes));
    return true;
}

void MidiClient::restart()
{
    mOutputs.clear();
    scanDestinations();
    const std::vector<MidiEndpoint> sources = mPorts->sources();
    for (const auto& [port, source] : mInputs) {
        if (includesEndpoint(sources, source))
            mPorts->connectSource(port, source);
    }
}

// A destination that is not known may have been plugged in since the last look.
bool MidiClient::reaches(Route route)
{
    if (hostNanos() >= mNextScanNanos || !includesEndpoint(mDestinations, route.second))
        scanDestinations();
    if (!includesEndpoint(mDestinations, route.second))
        return false;
    if (mOutputs.contains(route))
        return true;
    if (!mPorts->connectDestination(route.first, route.second))
        return false;
    mOutputs.insert(route);
    return true;
}

// A route to a destination that has gone is made again when it is back.
void MidiClient::scanDestinations()
{
    mNextScanNanos = hostNanos() + scanIntervalNanos;
    mDestinations = mPorts->destinations();
    std::erase_if(mOutputs,
                  [&](const Route& route) { return !includesEndpoint(mDestinations, route.second); });
}
