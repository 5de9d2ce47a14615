/*
 * Runs a world on a driver without a thread, whose two entry points the test calls itself.
 * `runEngine` computes one buffer and `serveEngine` does the driver thread's share; the other
 * methods are built on `step`, which pairs them. `mFramesDone` is the clock: the time given to the
 * engine follows from it, not from the computer's clock. Replies gather as text in `mReplies`
 * until `takeReplies` empties it.
 */
#include "tests/server/support/stepped_server.h"

#include "platform/host_clock.h"
#include "server/audio/audio_driver.h"
#include "server/core/world.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace test {

using namespace server;

// Accepts the preferred buffer size and rate as if a device had granted them. The using
// declarations make `Run` and `ServeEngine` callable from `SteppedServer`.
class SteppedDriver final : public QZ_AudioDriver {
public:
    SteppedDriver(World* world, const WorldOptions& worldOptions)
        : QZ_AudioDriver(world), options(worldOptions)
    {
    }

    static std::unique_ptr<QZ_AudioDriver> make(World* world, const WorldOptions& options)
    {
        return std::make_unique<SteppedDriver>(world, options);
    }

    using QZ_AudioDriver::Run;
    using QZ_AudioDriver::ServeEngine;

private:
    bool DriverSetup(int* frames, double* sampleRate) override
    {
        *frames = static_cast<int>(options.mPreferredHardwareBufferFrames);
        *sampleRate = options.mPreferredSampleRate;
        return true;
    }
    bool DriverStart() override { return true; }
    bool DriverStop() override { return true; }
    void StartDriverThread() override {}

    WorldOptions options;
};

namespace {

// A day of our era, so that times are negative, as they are in earnest.
constexpr double startSeconds = 3.9e9;
// A sequenced command takes three buffers to be freed, and its completion message may start another.
constexpr int settlingBuffers = 4;

std::mutex printedMutex;
std::string printed;

// Text beyond 4095 characters is cut, though the length returned is that of the whole, as
// `vsnprintf` gives it.
int capturePrint(const char* format, va_list arguments)
{
    char text[4096];
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    const std::lock_guard lock(printedMutex);
    printed += text;
    return length;
}

} // namespace

const char* testPluginFolder()
{
    return QZ_TEST_PLUGIN_DIR;
}

WorldOptions testWorldOptions()
{
    return {.mBufferCount = 16,
            .mInputChannelCount = 2,
            .mOutputChannelCount = 2,
            .mRealTimeMemoryKB = 2048,
            .mPreferredSampleRate = 48000,
            .mPreferredHardwareBufferFrames = 64,
            .mLoadSynthDefs = 0,
            .mVerbosity = -1,
            .mPluginPath = testPluginFolder()};
}

std::string takePrinted()
{
    SetPrintFunc(capturePrint);
    const std::lock_guard lock(printedMutex);
    return std::exchange(printed, {});
}

SteppedServer::SteppedServer(const WorldOptions& options)
    : mBufferFrames(options.mPreferredHardwareBufferFrames),
      mInputs(options.mInputChannelCount, std::vector<float>(mBufferFrames)),
      mOutputs(options.mOutputChannelCount, std::vector<float>(mBufferFrames))
{
    // Starts the capture and drops older text, so that the exception below carries only what this
    // world printed.
    takePrinted();
    mWorld = World_NewWithDriver(options, SteppedDriver::make);
    if (!mWorld)
        throw std::runtime_error(takePrinted());
    // The cast holds because `make` created the driver. The world owns it, so the pointer is good
    // only until `World_Cleanup`.
    mDriver = static_cast<SteppedDriver*>(mWorld->mHiddenWorld->mAudioDriver.get());
    mInputPointers.resize(mInputs.size());
    for (auto& channel : mOutputs)
        mOutputPointers.push_back(channel.data());
}

SteppedServer::~SteppedServer()
{
    World_Cleanup(mWorld);
}

void SteppedServer::receive(ReplyAddress* address, const char* data, int size)
{
    // The context is the `this` that `send` passed along.
    auto* self = static_cast<SteppedServer*>(ReplyAddress_Context(address));
    self->mReplies.push_back(describe({data, static_cast<size_t>(size)}));
}

bool SteppedServer::send(const std::string& packet)
{
    return World_SendPacketWithContext(mWorld, int(packet.size()), packet.data(), receive, this);
}

void SteppedServer::runEngine()
{
    // Fetched for every buffer, since a test may assign a new vector to an input and so move its
    // samples. Outputs are only handed out as const, so their pointers stay as the constructor set
    // them.
    for (size_t i = 0; i < mInputs.size(); ++i)
        mInputPointers[i] = mInputs[i].data();
    // A channel that the engine leaves alone then reads as silence, not as the previous buffer.
    for (auto& channel : mOutputs)
        std::ranges::fill(channel, 0.f);
    mDriver->Run({mInputPointers, mOutputPointers}, timeOfFrame(0));
    // Advanced only after `Run`, which needs the time at which this buffer starts.
    mFramesDone += mBufferFrames;
}

void SteppedServer::serveEngine()
{
    mDriver->ServeEngine();
}

void SteppedServer::step(int buffers)
{
    for (int i = 0; i < buffers; ++i) {
        runEngine();
        serveEngine();
    }
}

Lines SteppedServer::perform(const std::string& packet)
{
    send(packet);
    step(settlingBuffers);
    return takeReplies();
}

// Takes all waiting replies, older ones included, so fetch those that matter first.
void SteppedServer::define(const DefBuilder& def)
{
    for (const std::string& reply : perform(message("/d_recv", {Blob{def.bytes()}}))) {
        if (reply.starts_with("/fail"))
            throw std::runtime_error(reply);
    }
}

Lines SteppedServer::takeReplies()
{
    return std::exchange(mReplies, {});
}

// Steps by whole buffers and cuts the last: with 64 frames in a buffer, 100 frames take two steps,
// keep 64 + 36, and leave the clock at 128.
Channels SteppedServer::render(size_t frames)
{
    Channels sound(mOutputs.size());
    for (size_t done = 0; done < frames; done += mBufferFrames) {
        step();
        const size_t wanted = std::min(mBufferFrames, frames - done);
        for (size_t i = 0; i < sound.size(); ++i)
            sound[i].insert(sound[i].end(), mOutputs[i].data(), mOutputs[i].data() + wanted);
    }
    return sound;
}

int64_t SteppedServer::timeOfFrame(double frame) const
{
    // Only the offset goes through a double here; added to the start in seconds it would lose its
    // finest digits. After 64 frames, frame 32 at 48000 Hz is 96 / 48000 = 0.002 seconds past the
    // start.
    const double seconds = (static_cast<double>(mFramesDone) + frame) / mWorld->mSampleRate;
    return OSCTimeSum(oscTime(startSeconds), std::llround(seconds * oscUnitsPerSecond));
}

} // namespace test
