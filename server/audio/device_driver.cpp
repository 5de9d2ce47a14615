// The audio driver over a real device, or over the one named "null".
#include "platform/audio/audio_device.h"
#include "platform/host_clock.h"
#include "server/audio/audio_driver.h"
#include "server/core/osc_clock.h"
#include "server/core/world.h"

namespace server {
namespace {

AudioSideRequest SideRequest(const char* device, const char* enabledStreams, uint32_t channels)
{
    // Options may leave a name null; the request then gets an empty text in its place.
    return {device ? device : "", enabledStreams ? enabledStreams : "", static_cast<int>(channels)};
}

AudioRequest RequestFor(const WorldOptions& options)
{
    return {
        .input =
            SideRequest(options.mInputDeviceName, options.mInputStreamsEnabled, options.mInputChannelCount),
        .output = SideRequest(options.mOutputDeviceName, options.mOutputStreamsEnabled,
                              options.mOutputChannelCount),
        .sampleRate = options.mPreferredSampleRate,
        .frames = options.mPreferredHardwareBufferFrames,
        .blockSize = static_cast<int>(options.mBlockSize),
    };
}

void PrintDeviceList(const std::vector<AudioDeviceInfo>& devices)
{
    qzprintf("Number of Devices: %d\n", static_cast<int>(devices.size()));
    for (int index = 0; index < std::ssize(devices); ++index)
        qzprintf("   %d : \"%s\"\n", index, devices[index].name.c_str());
    qzprintf("\n");
}

// Each channel is a stream of its own.
void PrintStreams(int channels)
{
    qzprintf("   Streams: %d\n", channels);
    for (int stream = 0; stream < channels; ++stream)
        qzprintf("      %d  channels %d\n", stream, 1);
    qzprintf("\n");
}

void PrintChosenDevices(const AudioFormat& format)
{
    // An empty name means that no input was opened, whereas the output is printed in every case.
    if (!format.inputDevice.name.empty()) {
        qzprintf("\"%s\" Input Device\n", format.inputDevice.name.c_str());
        PrintStreams(format.inputDevice.inputChannels);
    }
    qzprintf("\"%s\" Output Device\n", format.outputDevice.name.c_str());
    PrintStreams(format.outputDevice.outputChannels);
}

// Joins the device to the engine: it opens the device in `DriverSetup`, hands itself over as the
// client in `DriverStart`, and turns each cycle that the device reports into one `Run`. The client
// base is private, so outside code cannot use the driver as a client.
class QZ_DeviceDriver final : public QZ_AudioDriver, private AudioClient {
public:
    QZ_DeviceDriver(World* world, const WorldOptions& options)
        : QZ_AudioDriver(world), mRequest(RequestFor(options))
    {
    }

private:
    bool DriverSetup(int* frames, double* sampleRate) override
    {
        // Listing calls on every audio system, which whoever asks for no device does not want.
        const bool informs = mWorld->mVerbosity >= 0;
        if (informs && mRequest.output.device != kNullAudioDevice)
            PrintDeviceList(listAudioDevices());

        // Left null by a failure, which `Setup` passes on before it reads the frames or the rate.
        mDevice = AudioDevice::open(mRequest);
        if (!mDevice) {
            qzprintf(
                "No audio device could be opened. Start JACK or PulseAudio, or run without sound: -H null\n");
            return false;
        }
        if (informs)
            PrintChosenDevices(mDevice->format());
        *frames = mDevice->format().frames;
        *sampleRate = mDevice->format().sampleRate;
        return true;
    }

    // Needs a `DriverSetup` that succeeded, since there is no device before that.
    bool DriverStart() override { return mDevice->start(*this); }

    bool DriverStop() override
    {
        // Destroying the device is what stops it. With no device, after a failed set-up or on a
        // second call, `reset` does nothing.
        mDevice.reset();
        return true;
    }

    void process(const AudioCycle& cycle) override
    {
        // Measured before `Run`, so that this buffer's blocks already use the new pace. A
        // `hostNanos` of 2,500,000,000 becomes 2.5 seconds here, while `Run` gets the same instant
        // as OSC time.
        MeasureSampleRate(static_cast<double>(cycle.hostNanos) * secondsPerNano,
                          static_cast<double>(cycle.sampleTime));
        Run({cycle.inputs, cycle.outputs}, oscTimeOfHostNanos(cycle.hostNanos));
    }

    void deviceLost() override
    {
        // Only reports. The device object lives on until `DriverStop` destroys it.
        qzprintf("ERROR: The audio device has gone away. Running on without sound.\n");
    }

    // Made in the constructor, because `DriverSetup` is not given the options.
    const AudioRequest mRequest;
    std::unique_ptr<AudioDevice> mDevice;
};

} // namespace

std::unique_ptr<QZ_AudioDriver> QZ_NewAudioDriver(World* world, const WorldOptions& options)
{
    return std::make_unique<QZ_DeviceDriver>(world, options);
}

} // namespace server
