// A real-time world without a device or a thread: the test plays the audio callback and the driver thread in
// turn, so everything that it sees happens in a fixed order.
#pragma once

#include "server/server.h"
#include "tests/server/support/def_builder.h"
#include "tests/server/support/osc.h"

namespace test {

using Lines = std::vector<std::string>;
using Channels = std::vector<std::vector<float>>;

// The folder that holds the test plug-in.
const char* testPluginFolder();

// Quiet options for a small world with the test plug-in alone. Plug-ins load once in a process; a null
// `mPluginPath` gives the real units. The preferred rate and buffer size are those of the stepped device.
server::WorldOptions testWorldOptions();

// What the server has printed since the last call. The first call makes it stop printing to standard output.
std::string takePrinted();

class SteppedDriver;

class SteppedServer {
public:
    // Throws when the world does not start.
    explicit SteppedServer(const server::WorldOptions& options = testWorldOptions());
    ~SteppedServer();
    SteppedServer(const SteppedServer&) = delete;
    SteppedServer& operator=(const SteppedServer&) = delete;

    server::World* world() const { return mWorld; }

    // Queues a packet for the next buffer. False when the queue is full.
    bool send(const std::string& packet);

    // The two halves of a step: the audio callback for one buffer, and the driver thread's wake-up.
    void runEngine();
    void serveEngine();
    void step(int buffers = 1);

    // Sends a packet and steps until a sequenced command would be through. Answers `takeReplies`.
    Lines perform(const std::string& packet);
    Lines command(std::string_view words) { return perform(parseMessage(words)); }
    // Throws when the definition is refused.
    void define(const DefBuilder& def);

    // The replies and notifications since the last call, as `describe` gives them.
    Lines takeReplies();

    // Steps until there are so many frames of each output channel.
    Channels render(size_t frames);
    // One buffer for each channel. The inputs stay as they are set.
    Channels& inputs() { return mInputs; }
    const Channels& outputs() const { return mOutputs; }

    // The OSC time of a frame, counted from the start of the next buffer.
    int64_t timeOfFrame(double frame) const;

private:
    static void receive(server::ReplyAddress* address, const char* data, int size);

    server::World* mWorld;
    SteppedDriver* mDriver;
    size_t mBufferFrames;
    size_t mFramesDone = 0;
    Channels mInputs, mOutputs;
    std::vector<const float*> mInputPointers;
    std::vector<float*> mOutputPointers;
    Lines mReplies;
};

} // namespace test
