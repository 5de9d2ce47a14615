// The device without hardware: silent inputs, unheard outputs, and the pace of the host clock.
#include "platform/audio/audio_backend.h"
#include "platform/audio/sample_planes.h"
#include "platform/host_clock.h"
#include "platform/thread_priority.h"

#include <cerrno>
#include <ctime>
#include <thread>

namespace {

constexpr unsigned kDefaultSampleRate = 44100;
constexpr uint64_t kNanosPerSecond = 1'000'000'000;
// A shorter delay is made up for; after a longer one, such as a suspension, the timeline starts afresh.
constexpr uint64_t kLongestDelayNanos = kNanosPerSecond / 4;

void sleepUntil(uint64_t nanos)
{
    const timespec time{.tv_sec = time_t(nanos / kNanosPerSecond), .tv_nsec = long(nanos % kNanosPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &time, nullptr) == EINTR) {
    }
}

class NullBackend final : public AudioBackend {
public:
    explicit NullBackend(const AudioFormat& format)
        : mInputs(format.inputChannels, format.frames), mOutputs(format.outputChannels, format.frames)
    {
        mFormat = format;
    }

    bool start(AudioClient& client) override
    {
        mThread = std::jthread([this, &client](std::stop_token stop) {
            // Before the first cycle, which shows the engine's helpers what rank it runs at.
            requestRealTimePriority(pthread_self(), ThreadPriority::audio);
            run(client, stop);
        });
        return true;
    }

private:
    void run(AudioClient& client, const std::stop_token& stop) const
    {
        const auto duration = [this](int64_t frames) {
            return uint64_t(double(frames) / mFormat.sampleRate * kNanosPerSecond);
        };
        AudioCycle cycle{mInputs.planes(), mOutputs.planes(), mFormat.frames};
        int64_t played = 0;
        for (uint64_t origin = hostNanos(); !stop.stop_requested(); played += cycle.frames) {
            const uint64_t begin = origin + duration(played);
            if (const uint64_t now = hostNanos(); now > begin + kLongestDelayNanos)
                origin += now - begin;
            cycle.hostNanos = origin + duration(played + cycle.frames);
            client.process(cycle);
            sleepUntil(cycle.hostNanos);
        }
    }

    SamplePlanes mInputs;
    SamplePlanes mOutputs;
    std::jthread mThread;
};

} // namespace

// It has as many channels as are asked for.
std::unique_ptr<AudioBackend> openNullBackend(const AudioRequest& request)
{
    constexpr unsigned kMaxFrames = 1 << 16;
    const AudioDeviceInfo device{kNullAudioDevice, request.input.channels, request.output.channels};
    return std::make_unique<NullBackend>(AudioFormat{
        .inputDevice = device,
        .outputDevice = device,
        .inputChannels = device.inputChannels,
        .outputChannels = device.outputChannels,
        .sampleRate = double(request.sampleRate ? request.sampleRate : kDefaultSampleRate),
        .frames = int(request.frames ? std::min(request.frames, kMaxFrames) : kDefaultAudioFrames),
    });
}
