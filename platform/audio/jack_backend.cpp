// JACK, which PipeWire serves too. The server decides rate and period. Every channel that is asked for gets
// a port, so that it can be patched anywhere, and is connected to the hardware as far as that goes.
#include "foundation/memory/lasting.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/signal_shield.h"
#include "platform/host_clock.h"
#include "platform/jack_client.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr const char* kClientName = "Quzari";

// The directions of physical ports, as the server sees them.
constexpr JackPortFlags kCapture = JackPortIsOutput;
constexpr JackPortFlags kPlayback = JackPortIsInput;

std::vector<std::string> physicalPorts(jack_client_t* client, JackPortFlags direction)
{
    const std::unique_ptr<const char*[], void (*)(void*)> list(
        jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | direction), jack_free);
    std::vector<std::string> names;
    while (list && list[names.size()])
        names.emplace_back(list[names.size()]);
    return names;
}

// A device is a client with physical ports, which are named "device:port".
std::string deviceOf(const std::string& portName)
{
    return portName.substr(0, portName.find(':'));
}

std::vector<AudioDeviceInfo> devicesOf(jack_client_t* client)
{
    std::vector<AudioDeviceInfo> devices;
    const auto deviceFor = [&](const std::string& port) -> AudioDeviceInfo& {
        const auto found = std::ranges::find(devices, deviceOf(port), &AudioDeviceInfo::name);
        return found != devices.end() ? *found : devices.emplace_back(AudioDeviceInfo{deviceOf(port)});
    };
    for (const std::string& port : physicalPorts(client, kPlayback))
        ++deviceFor(port).outputChannels;
    for (const std::string& port : physicalPorts(client, kCapture))
        ++deviceFor(port).inputChannels;
    return devices;
}

// The named device, else the first that has such channels.
AudioDeviceInfo chooseDevice(jack_client_t* client, const std::string& name, int AudioDeviceInfo::*channels)
{
    AudioDeviceInfo chosen;
    for (const AudioDeviceInfo& device : devicesOf(client)) {
        if (device.*channels > 0 && (chosen.name.empty() || device.name == name))
            chosen = device;
    }
    return chosen;
}

// Other programs find our sound by the client's name. One program may open several clients for sound at once
// (a server and a movie's sound): the first of those open takes the name itself, waiting for it while a
// client that is closing still holds it; the others take numbers at once. One of ours counts as gone from
// the start of its closing, so that the next one waits for the name that it gives up.
class SoundClients {
public:
    OwnedJackClient open()
    {
        const std::lock_guard lock(mMutex);
        OwnedJackClient client =
            mOpen == 0 ? connectToJackUnderItsName(kClientName) : connectToJack(kClientName);
        if (!client)
            return client;
        ++mOpen;
        return {client.release(), close};
    }

private:
    static int close(jack_client_t* client)
    {
        SoundClients& clients = lasting<SoundClients>();
        {
            const std::lock_guard lock(clients.mMutex);
            --clients.mOpen;
        }
        return jack_client_close(client);
    }

    std::mutex mMutex;
    int mOpen = 0;
};

class JackBackend final : public AudioBackend {
public:
    JackBackend(OwnedJackClient jack, const AudioRequest& request) : mRequest(request), mJack(std::move(jack))
    {
        mInputs.registerPorts(mJack.get(), "in_", JackPortIsInput, request.input.channels);
        mOutputs.registerPorts(mJack.get(), "out_", JackPortIsOutput, request.output.channels);
        mFormat.inputDevice =
            chooseDevice(mJack.get(), request.input.device, &AudioDeviceInfo::inputChannels);
        mFormat.outputDevice =
            chooseDevice(mJack.get(), request.output.device, &AudioDeviceInfo::outputChannels);
        mFormat.inputChannels = int(mInputs.ports.size());
        mFormat.outputChannels = int(mOutputs.ports.size());
        mFormat.sampleRate = jack_get_sample_rate(mJack.get());
        mFormat.frames = int(jack_get_buffer_size(mJack.get()));
    }

    bool start(AudioClient& client) override
    {
        const auto sources = hardwareFor(mInputs, mRequest.input, mFormat.inputDevice, kCapture);
        const auto sinks = hardwareFor(mOutputs, mRequest.output, mFormat.outputDevice, kPlayback);
        mLatencyNanos = sinks.empty() ? 0 : playbackLatencyNanos(sinks.front());
        mClient = &client;
        jack_on_shutdown(
            mJack.get(), [](void* self) { static_cast<JackBackend*>(self)->mClient->deviceLost(); }, this);
        jack_set_thread_init_callback(
            mJack.get(), [](void*) { blockHandledSignals(); }, nullptr);
        if (setProcessCallback<process>(mJack.get(), this) != 0 || jack_activate(mJack.get()) != 0)
            return false;
        for (size_t i = 0; i < sources.size(); ++i)
            jack_connect(mJack.get(), sources[i].c_str(), jack_port_name(mInputs.ports[i]));
        for (size_t i = 0; i < sinks.size(); ++i)
            jack_connect(mJack.get(), jack_port_name(mOutputs.ports[i]), sinks[i].c_str());
        return true;
    }

private:
    struct Side {
        std::vector<jack_port_t*> ports;
        std::vector<float*> buffers;

        void registerPorts(jack_client_t* jack, const std::string& prefix, JackPortFlags direction, int count)
        {
            for (int number = 1; number <= count; ++number) {
                const std::string name = prefix + std::to_string(number);
                jack_port_t* port =
                    jack_port_register(jack, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, direction, 0);
                if (!port)
                    break;
                ports.push_back(port);
            }
            buffers.resize(ports.size());
        }

        std::span<float* const> fetchBuffers(jack_nframes_t frames)
        {
            for (size_t i = 0; i < ports.size(); ++i)
                buffers[i] = static_cast<float*>(jack_port_get_buffer(ports[i], frames));
            return buffers;
        }
    };

    // The physical ports that serve our first, second, ... port.
    std::vector<std::string> hardwareFor(const Side& side, const AudioSideRequest& request,
                                         const AudioDeviceInfo& device, JackPortFlags direction) const
    {
        std::vector<std::string> ports = physicalPorts(mJack.get(), direction);
        std::erase_if(ports, [&](const std::string& port) { return deviceOf(port) != device.name; });
        std::vector<std::string> used;
        for (const int channel : channelsInUse(request, int(ports.size()))) {
            if (used.size() < side.ports.size())
                used.push_back(ports[channel]);
        }
        return used;
    }

    uint64_t playbackLatencyNanos(const std::string& portName) const
    {
        jack_latency_range_t frames{};
        if (jack_port_t* port = jack_port_by_name(mJack.get(), portName.c_str()))
            jack_port_get_latency_range(port, JackPlaybackLatency, &frames);
        return uint64_t(frames.max / mFormat.sampleRate / secondsPerNano);
    }

    // JACK has a clock of its own, so its filtered time of the cycle's start is taken relative to now.
    uint64_t cycleStartNanos() const
    {
        jack_nframes_t frameTime;
        jack_time_t begin, end;
        float period;
        if (jack_get_cycle_times(mJack.get(), &frameTime, &begin, &end, &period) != 0)
            return hostNanos();
        return hostNanos() - (jack_get_time() - begin) * uint64_t(kNanosPerJackMicro);
    }

    static int process(jack_nframes_t frames, void* argument)
    {
        auto& self = *static_cast<JackBackend*>(argument);
        self.mClient->process({self.mInputs.fetchBuffers(frames), self.mOutputs.fetchBuffers(frames),
                               int(frames), self.cycleStartNanos() + self.mLatencyNanos});
        return 0;
    }

    AudioRequest mRequest;
    AudioClient* mClient = nullptr;
    Side mInputs;
    Side mOutputs;
    uint64_t mLatencyNanos = 0;
    OwnedJackClient mJack; // last, so that the callbacks end before anything else goes
};

} // namespace

std::vector<AudioDeviceInfo> listJackDevices()
{
    const OwnedJackClient client = connectToJack("device list");
    return client ? devicesOf(client.get()) : std::vector<AudioDeviceInfo>();
}

std::unique_ptr<AudioBackend> openJackBackend(const AudioRequest& request, DeviceChoice choice)
{
    OwnedJackClient client = lasting<SoundClients>().open();
    if (!client)
        return nullptr;
    auto backend = std::make_unique<JackBackend>(std::move(client), request);
    if (choice == DeviceChoice::namedOnly && backend->format().outputDevice.name != request.output.device)
        return nullptr;
    return backend;
}
