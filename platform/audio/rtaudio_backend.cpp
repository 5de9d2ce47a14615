// PulseAudio and ALSA, through RtAudio.
#include "platform/audio/audio_backend.h"
#include "platform/audio/signal_shield.h"
#include "platform/audio/steady_timeline.h"
#include "platform/host_clock.h"
#include "platform/thread_priority.h"

#include <RtAudio.h>
#include <alsa/asoundlib.h>
#include <unistd.h>
#include <utility>

namespace {

// In order of preference: openRtAudioBackend stops at the first that opens.
constexpr RtAudio::Api kApis[] = {RtAudio::LINUX_PULSE, RtAudio::LINUX_ALSA};
// Both the request to RtAudio and the latency in outputTime rest on this, so the two stay in step.
constexpr unsigned kBufferedPeriods = 4;
constexpr int kFailedCyclesOfLostDevice = 8;
constexpr unsigned kIdleMicroseconds = 1000;

// RtAudio reports a failed read or write on its audio thread, to a function that takes no context.
thread_local bool tCycleFailed = false;

// The index is RtAudio's own number for the device. It can differ from the position in the list,
// because devicesOf leaves out devices that could not be probed.
struct Device {
    unsigned index;
    RtAudio::DeviceInfo info;

    AudioDeviceInfo describe() const
    {
        return {info.name, int(info.inputChannels), int(info.outputChannels)};
    }
};

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

std::unique_ptr<RtAudio> connectTo(RtAudio::Api api)
{
    // ALSA has one handler for the whole library, so this is set before RtAudio begins to probe
    // devices.
    snd_lib_error_set_handler(ignoreAlsaMessage);
    auto audio = std::make_unique<RtAudio>(api);
    audio->showWarnings(false);
    return audio;
}

std::vector<Device> devicesOf(RtAudio& audio)
try {
    std::vector<Device> devices;
    for (unsigned index = 0, count = audio.getDeviceCount(); index < count; ++index) {
        if (RtAudio::DeviceInfo info = audio.getDeviceInfo(index); info.probed)
            devices.push_back({index, std::move(info)});
    }
    return devices;
} catch (const RtAudioError&) {
    // An empty list makes chooseDevice answer null, so a system that fails here is passed over
    // like one without devices.
    return {};
}

// The members of a device's description that matter for input, or for output.
struct Direction {
    // Pointers to members let chooseDevice and Side serve both directions with the same code.
    unsigned RtAudio::DeviceInfo::*channels;
    bool RtAudio::DeviceInfo::*isDefault;
};
constexpr Direction kInput{&RtAudio::DeviceInfo::inputChannels, &RtAudio::DeviceInfo::isDefaultInput};
constexpr Direction kOutput{&RtAudio::DeviceInfo::outputChannels, &RtAudio::DeviceInfo::isDefaultOutput};

// The named device, else the default, else the first.
const Device* chooseDevice(const std::vector<Device>& devices, const std::string& name, Direction direction)
{
    // The answer points into `devices`, which must outlive it. It is null when no device has
    // channels in this direction.
    const Device* chosen = nullptr;
    for (const Device& device : devices) {
        if (device.info.*direction.channels == 0)
            continue;
        if (device.info.name == name)
            return &device;
        // The first usable device stands in until a default one replaces it; the loop goes on
        // because the named device may still follow.
        if (!chosen || device.info.*direction.isDefault)
            chosen = &device;
    }
    return chosen;
}

// One direction of a stream. It opens the device's channels up to the last one in use.
struct Side {
    RtAudio::StreamParameters parameters;
    std::vector<int> channels;
    std::vector<float*> planes;

    Side() = default;

    Side(const Device& device, const AudioSideRequest& request, Direction direction)
        : channels(channelsInUse(request, int(device.info.*direction.channels))), planes(channels.size())
    {
        parameters.deviceId = device.index;
        // Channels 0 and 3 in use open four. With none in use one is still opened, since RtAudio
        // refuses a stream side of zero channels and the output side is always passed to it.
        parameters.nChannels = channels.empty() ? 1 : unsigned(channels.back()) + 1;
    }

    std::span<float* const> planesOf(void* buffer, unsigned frames)
    {
        // The buffer is not interleaved: each channel's frames lie together. At 512 frames,
        // channel 3 starts at sample 1536. Without channels the buffer is not touched, so it may
        // be null.
        for (size_t i = 0; i < channels.size(); ++i)
            planes[i] = static_cast<float*>(buffer) + size_t(channels[i]) * frames;
        return planes;
    }
};

class RtAudioBackend final : public AudioBackend {
public:
    explicit RtAudioBackend(std::unique_ptr<RtAudio> audio) : mAudio(std::move(audio)) {}

    // Gives up first the input, then the preferred rate.
    // Both may start the audio thread.
    bool open(const AudioRequest& request, const Device& output, const Device* input)
    {
        const ScopedSignalShield shield;
        // A requested rate of zero is skipped, which leaves the choice to the device. Each rate is
        // tried with the input and then without it.
        for (const unsigned rate : {request.sampleRate, output.info.preferredSampleRate}) {
            if (rate
                && ((input && openStream(request, rate, output, input)) || openStream(request, rate, output)))
                return true;
        }
        return false;
    }

    bool start(AudioClient& client) override
    {
        mClient = &client;
        const ScopedSignalShield shield;
        mAudio->startStream();
        // Once an error function is installed, RtAudio reports to it instead of throwing, so
        // success is read from the state of the stream.
        return mAudio->isStreamRunning();
    }

private:
    bool openStream(const AudioRequest& request, unsigned rate, const Device& output,
                    const Device* input = nullptr)
    try {
        // Both sides are built anew on each attempt, so nothing of a failed attempt with input
        // remains when the next one opens without it.
        mOutput = Side(output, request.output, kOutput);
        mInput = input ? Side(*input, request.input, kInput) : Side();
        RtAudio::StreamOptions options;
        options.flags = RTAUDIO_NONINTERLEAVED;
        options.numberOfBuffers = kBufferedPeriods;
        options.streamName = "Quzari";
        // RtAudio may change this to a size that the device accepts, so the format below is filled
        // in only after the stream is open.
        unsigned frames = request.frames ? request.frames : kDefaultAudioFrames;
        mAudio->openStream(&mOutput.parameters, mInput.channels.empty() ? nullptr : &mInput.parameters,
                           RTAUDIO_FLOAT32, rate, &frames, callback, this, &options,
                           [](RtAudioError::Type, const std::string&) { tCycleFailed = true; });
        mFormat = {.inputDevice = mInput.channels.empty() ? AudioDeviceInfo() : input->describe(),
                   .outputDevice = output.describe(),
                   .inputChannels = int(mInput.channels.size()),
                   .outputChannels = int(mOutput.channels.size()),
                   .sampleRate = double(rate),
                   .frames = int(frames)};
        return mAudio->isStreamOpen();
    } catch (const RtAudioError&) {
        return false;
    }

    static int callback(void* output, void* input, unsigned frames, double, RtAudioStreamStatus, void* self)
    {
        static_cast<RtAudioBackend*>(self)->process(output, input, frames);
        return 0;
    }

    void process(void* output, void* input, unsigned frames)
    {
        // The request is for the calling thread, and this callback is the first code here that
        // runs on RtAudio's.
        if (mIsFirstCycle)
            requestRealTimePriority(pthread_self(), ThreadPriority::audio);
        // This covers every opened channel, also those between the ones in use, which the client
        // never gets to see. It also leaves silence behind when the device is lost and the client
        // is no longer called.
        std::fill_n(static_cast<float*>(output), size_t(frames) * mOutput.parameters.nChannels, 0.f);
        if (hasLostDevice()) {
            usleep(kIdleMicroseconds); // nothing paces this thread any more
            return;
        }
        mClient->process({mInput.planesOf(input, frames), mOutput.planesOf(output, frames), int(frames),
                          outputTime(frames)});
        // Cleared only after outputTime has read it for this cycle.
        mIsFirstCycle = false;
    }

    // RtAudio goes on calling when the device has gone, and fails after every cycle.
    bool hasLostDevice()
    {
        // The count stays at its limit from then on, so deviceLost is called once and the client
        // gets no more cycles.
        if (mFailedCycles == kFailedCyclesOfLostDevice)
            return true;
        // Only failures in a row count: seven and then a good cycle start again from zero. The
        // flag is taken and cleared together, so each failure is counted once. The cycle that
        // reaches eight reports the loss and is still processed; the next one idles.
        mFailedCycles = std::exchange(tCycleFailed, false) ? mFailedCycles + 1 : 0;
        if (mFailedCycles == kFailedCyclesOfLostDevice)
            mClient->deviceLost();
        return false;
    }

    // The first cycle finds the device's buffers empty; later ones wait behind them.
    uint64_t outputTime(unsigned frames)
    {
        // 512 frames at 48000 Hz last about 10.7 ms, so the first cycle is expected after 10.7 ms
        // and later ones after three periods, 32 ms.
        const double period = frames / mFormat.sampleRate;
        const double latency = mIsFirstCycle ? period : period * (kBufferedPeriods - 1);
        return uint64_t(mTimeline.next(double(hostNanos()) * secondsPerNano, latency, period)
                        / secondsPerNano);
    }

    AudioClient* mClient = nullptr;
    Side mInput;
    Side mOutput;
    SteadyTimeline mTimeline;
    bool mIsFirstCycle = true;
    int mFailedCycles = 0;
    std::unique_ptr<RtAudio> mAudio; // last, so that the callbacks end before anything else goes
};

} // namespace

std::vector<AudioDeviceInfo> listRtAudioDevices()
{
    std::vector<AudioDeviceInfo> list;
    for (const RtAudio::Api api : kApis) {
        // The connection lasts only until the list is made, which is enough because each Device
        // holds a copy of its description.
        for (const Device& device : devicesOf(*connectTo(api)))
            list.push_back(device.describe());
    }
    return list;
}

std::unique_ptr<AudioBackend> openRtAudioBackend(const AudioRequest& request, DeviceChoice choice)
{
    for (const RtAudio::Api api : kApis) {
        std::unique_ptr<RtAudio> audio = connectTo(api);
        const std::vector<Device> devices = devicesOf(*audio);
        const Device* output = chooseDevice(devices, request.output.device, kOutput);
        // chooseDevice falls back to other devices, so a caller who wants only the named one needs
        // the name compared again.
        if (!output || (choice == DeviceChoice::namedOnly && output->info.name != request.output.device))
            continue;
        auto backend = std::make_unique<RtAudioBackend>(std::move(audio));
        if (backend->open(request, *output, chooseDevice(devices, request.input.device, kInput)))
            return backend;
    }
    return nullptr;
}
