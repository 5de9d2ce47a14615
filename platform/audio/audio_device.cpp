/*
 * Opens an audio system and keeps the client supplied with cycles when that system goes away.
 * `SupervisedDevice` is itself the backend's client and hands each period to a `Reblocker`, which
 * serves the real client. A loss only signals the supervisor thread, which closes the backend,
 * tells the client and runs a null backend in its place. The destructor wakes the same thread to
 * end it.
 */
#include "platform/audio/audio_device.h"

#include "foundation/sync/sync_condition.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/reblocker.h"
#include "platform/network/broken_pipe.h"

#include <optional>
#include <thread>

namespace {

std::unique_ptr<AudioBackend> openSystem(const AudioRequest& request, DeviceChoice choice)
{
    auto jack = openJackBackend(request, choice);
    return jack ? std::move(jack) : openRtAudioBackend(request, choice);
}

std::unique_ptr<AudioBackend> openBackend(AudioRequest request)
{
    const std::string& name = request.output.device;
    if (name == kNullAudioDevice)
        return openNullBackend(request);
    // An input named "null" becomes no input at all, so that no system looks for a device of that
    // name.
    if (request.input.device == kNullAudioDevice)
        request.input.channels = 0;
    // All systems are first asked for the exact name. Otherwise JACK would answer with its default
    // for a name that only a later system knows.
    auto named = name.empty() ? nullptr : openSystem(request, DeviceChoice::namedOnly);
    return named ? std::move(named) : openSystem(request, DeviceChoice::namedOrDefault);
}

// A backend with a thread that closes it, when it is lost or no longer needed. Its own threads cannot.
class SupervisedDevice final : public AudioDevice, AudioClient {
public:
    SupervisedDevice(std::unique_ptr<AudioBackend> backend, int blockSize)
        : mFormat(backend->format()), mBackend(std::move(backend))
    {
        // Rounds down to whole blocks, but to no less than one: with blocks of 64, a period of 500
        // gives 448 and one of 32 gives 64.
        mFormat.frames = std::max(blockSize, mFormat.frames - mFormat.frames % blockSize);
    }

    ~SupervisedDevice() override
    {
        // Set before the signal, so that the woken supervisor sees it and doesn't take the wake-up
        // for a loss.
        mStopping = true;
        mWakeUp.Signal();
        if (mSupervisor.joinable())
            mSupervisor.join();
    }

    const AudioFormat& format() const override { return mFormat; }

    bool start(AudioClient& client) override
    {
        // Must come before the backend starts, as its first period may arrive at once and
        // `process` uses the reblocker unchecked.
        mReblocker.emplace(mFormat, client);
        const bool started = mBackend->start(*this);
        mSupervisor = std::thread([this, &client] { supervise(client); });
        return started;
    }

private:
    void process(const AudioCycle& period) override { mReblocker->process(period); }
    void deviceLost() override { mWakeUp.Signal(); }

    void supervise(AudioClient& client)
    {
        blockBrokenPipeSignal();
        mWakeUp.WaitOnce();
        mBackend.reset();
        if (mStopping)
            return;

        client.deviceLost();
        // Takes over the channels, rate and cycle size of `mFormat` and feeds the same reblocker,
        // so the format that the client was told still holds.
        const auto standIn = openNullBackend({.input = {.channels = mFormat.inputChannels},
                                              .output = {.channels = mFormat.outputChannels},
                                              .sampleRate = unsigned(mFormat.sampleRate),
                                              .frames = unsigned(mFormat.frames)});
        standIn->start(*this);
        while (!mStopping)
            mWakeUp.WaitOnce();
    }

    AudioFormat mFormat;
    std::optional<Reblocker> mReblocker;
    QZ_SyncCondition mWakeUp;
    std::atomic<bool> mStopping = false;
    std::unique_ptr<AudioBackend> mBackend;
    std::thread mSupervisor;
};

} // namespace

std::vector<AudioDeviceInfo> listAudioDevices()
{
    std::vector<AudioDeviceInfo> devices = listJackDevices();
    for (AudioDeviceInfo& device : listRtAudioDevices())
        devices.push_back(std::move(device));
    return devices;
}

std::unique_ptr<AudioDevice> AudioDevice::open(const AudioRequest& request)
{
    auto backend = openBackend(request);
    return backend ? std::make_unique<SupervisedDevice>(std::move(backend), request.blockSize) : nullptr;
}
