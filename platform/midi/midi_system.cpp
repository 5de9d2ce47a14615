#include "platform/midi/midi_system.h"

#include "foundation/memory/lasting.h"
#include "platform/host_clock.h"
#include "platform/jack_client.h"
#include "platform/stable_id.h"
#include "platform/unseen_handover.h"

#include <RtMidi.h>
#include <mutex>
#include <unistd.h>

namespace {

const std::string kClientName = "Quzari";

// JACK takes what waits once in a cycle, into a buffer of 32 KB with 12 bytes for each event. ALSA may
// lead to a cable, which carries three bytes in a millisecond from a buffer of 4 KB.
constexpr MidiFlow kJackFlow{.capacity = 8192, .perTick = 4096, .overhead = 12};
constexpr MidiFlow kAlsaFlow{.capacity = 4096, .perTick = 3, .overhead = 0};

struct Registry {
    // RtMidi opens a port by its place in the list, which our own ports must not shift meanwhile.
    std::mutex mutex;
    // Clients of a JACK server that has gone. libjack frees those itself, at a moment that we do not
    // learn, so they can never be closed.
    std::vector<const void*> abandoned;
};

bool sequencerOpens()
{
    // Asking first keeps ALSA's complaints off the terminal.
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
        return false;
    try {
        const RtMidiOut trial(RtMidi::LINUX_ALSA, kClientName);
        return true;
    } catch (const RtMidiError&) {
        return false;
    }
}

MidiEndpoint endpointNamed(const std::string& portName)
{
    const size_t colon = portName.find(':');
    return {.id = stableId(portName),
            .device = portName.substr(0, colon),
            .name = colon == portName.npos ? portName : portName.substr(colon + 1)};
}

// JACK numbers the clients that share a name.
bool isOurs(const MidiEndpoint& endpoint)
{
    return endpoint.device == kClientName || endpoint.device.starts_with(kClientName + "-");
}

// Calls RtMidi with the registry locked.
template <class Action>
auto guarded(Action action)
try {
    const std::lock_guard lock(lasting<Registry>().mutex);
    return action();
} catch (const RtMidiError& failure) {
    throw MidiFailure{failure.getType()};
}

std::vector<MidiEndpoint> endpointsOf(RtMidi& client)
{
    return guarded([&] {
        std::vector<MidiEndpoint> endpoints;
        for (unsigned i = 0; i < client.getPortCount(); ++i) {
            if (MidiEndpoint endpoint = endpointNamed(client.getPortName(i)); !isOurs(endpoint))
                endpoints.push_back(std::move(endpoint));
        }
        return endpoints;
    });
}

bool connect(RtMidi& client, int32_t endpoint, const std::string& portName)
{
    return guarded([&] {
        for (unsigned i = 0; i < client.getPortCount(); ++i) {
            if (stableId(client.getPortName(i)) == endpoint) {
                client.openPort(i, portName);
                return true;
            }
        }
        return false;
    });
}

} // namespace

// RtMidi tells neither of JACK's cycles nor of its end, so a client of our own watches for both.
struct MidiSystem::Server {
    RtMidi::Api api = RtMidi::LINUX_ALSA;
    std::atomic<int64_t> cycles = 0;
    std::atomic<bool> isLost = false;
    OwnedJackClient watcher{nullptr, nullptr};

    Server()
    {
        if (sequencerOpens())
            return;
        api = RtMidi::UNIX_JACK;
        watcher = connectToJack(kClientName.c_str());
        if (!watcher)
            throw MidiFailure{RtMidiError::DRIVER_ERROR};
        jack_on_shutdown(watcher.get(), noteLoss, this);
        jack_set_process_callback(watcher.get(), countCycle, this);
        if (jack_activate(watcher.get()) != 0)
            throw MidiFailure{RtMidiError::DRIVER_ERROR};
    }

    ~Server()
    {
        if (isLost)
            watcher.release();
    }

    static void noteLoss(void* self) { static_cast<Server*>(self)->isLost = true; }

    static int countCycle(jack_nframes_t, void* self)
    {
        ++static_cast<Server*>(self)->cycles;
        return 0;
    }
};

struct MidiSystem::Probes {
    explicit Probes(const Server& server) : in(server.api, kClientName), out(server.api, kClientName) {}

    RtMidiIn in;
    RtMidiOut out;
};

class MidiInput {
public:
    MidiInput(const MidiSystem::Server& server, std::shared_ptr<MidiInbox> inbox)
        : mInbox(std::move(inbox)), mClient(server.api, kClientName)
    {
        mClient.ignoreTypes(false, false, false);
        mClient.setCallback(receive, mInbox.get());
    }

    RtMidi& client() { return mClient; }

private:
    static void receive(double, MidiBytes* packet, void* inbox)
    {
        static_cast<MidiInbox*>(inbox)->put(*packet);
    }

    const std::shared_ptr<MidiInbox> mInbox;
    RtMidiIn mClient;
};

namespace {

class Output final : public MidiOutput {
public:
    explicit Output(const MidiSystem::Server& server) : mServer(server), mClient(server.api, kClientName) {}

    RtMidi& client() { return mClient; }

    void send(std::span<const uint8_t> message) override
    {
        if (mServer.isLost)
            return;
        // On JACK the message goes through a lock-free ring of libjack's to the port's process thread.
        const UnseenHandover handover;
        mClient.sendMessage(message.data(), message.size());
    }

private:
    const MidiSystem::Server& mServer;
    RtMidiOut mClient;
};

// Makes a holder of RtMidi clients, which keeps the server's record alive.
template <class Holder, class... Arguments>
std::shared_ptr<Holder> makeClient(const std::shared_ptr<MidiSystem::Server>& server, Arguments... arguments)
{
    const auto close = [server](const Holder* holder) {
        Registry& registry = lasting<Registry>();
        const std::lock_guard lock(registry.mutex);
        if (server->isLost)
            registry.abandoned.push_back(holder);
        else
            delete holder;
    };
    return {guarded([&] { return new Holder(*server, arguments...); }), close};
}

} // namespace

MidiSystem::MidiSystem() : mServer(std::make_shared<Server>()), mProbes(makeClient<Probes>(mServer)) {}

std::vector<MidiEndpoint> MidiSystem::sources() const
{
    return mServer->isLost ? std::vector<MidiEndpoint>() : endpointsOf(mProbes->in);
}

std::vector<MidiEndpoint> MidiSystem::destinations() const
{
    return mServer->isLost ? std::vector<MidiEndpoint>() : endpointsOf(mProbes->out);
}

std::shared_ptr<MidiInput> MidiSystem::openInput(int32_t source, const std::string& portName,
                                                 std::shared_ptr<MidiInbox> inbox) const
{
    if (!includesEndpoint(sources(), source))
        return nullptr;
    const auto input = makeClient<MidiInput>(mServer, std::move(inbox));
    return connect(input->client(), source, portName) ? input : nullptr;
}

std::shared_ptr<MidiOutput> MidiSystem::openOutput(int32_t destination, const std::string& portName) const
{
    if (!includesEndpoint(destinations(), destination))
        return nullptr;
    const auto output = makeClient<Output>(mServer);
    return connect(output->client(), destination, portName) ? output : nullptr;
}

MidiFlow MidiSystem::flow() const
{
    return mServer->watcher ? kJackFlow : kAlsaFlow;
}

int64_t MidiSystem::ticks() const
{
    constexpr uint64_t nanosPerMillisecond = 1'000'000;
    return mServer->watcher ? mServer->cycles.load() : int64_t(hostNanos() / nanosPerMillisecond);
}
