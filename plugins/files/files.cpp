// The units that stream a sound file through a buffer. While the engine works in one half of the buffer,
// the driver thread refills or saves the other.

#include "plugins/common/buffer_access.h"
#include "plugins/common/generator.h"
#include "plugins/files/transfer.h"

namespace units {
namespace {

// Walks round the buffer and hands each half that it leaves to the driver thread.
class Stream {
public:
    Stream(World& world, Transfer::Direction direction) : mWorld(world), mPassed{.direction = direction} {}

    // Calls `visit(i, frame)` for each sample of the block.
    template <typename Visit>
    void walk(const SndBuf& buffer, int length, Visit visit)
    {
        const SndBuf& seen = mPassed.seen;
        if (buffer.data != seen.data || buffer.frames != seen.frames || buffer.channels != seen.channels)
            mPassed = {mPassed.direction, size_t(&buffer - mWorld.mSndBufs), buffer};
        for (int i = 0; i < length; ++i) {
            visit(i, position());
            ++mPassed.frameCount;
            if (position() == buffer.frames / 2 || position() == buffer.frames)
                handOver();
        }
    }

    void handOver()
    {
        if (mPassed.frameCount == 0)
            return;
        requestTransfer(mWorld, mPassed);
        mPassed.firstFrame = position() % mPassed.seen.frames;
        mPassed.frameCount = 0;
    }

private:
    int position() const { return mPassed.firstFrame + mPassed.frameCount; }

    World& mWorld;
    Transfer mPassed; // the frames passed since the last hand-over
};

// buffer: one that holds the start of the file.
class FileIn {
public:
    static constexpr Shape shape{.inputs = 1, .outputs = atLeast(1), .slowestRate = kAudioRate};

    explicit FileIn(const Ports& ports) : mStream(ports.world(), Transfer::Direction::fromFile) {}

    void prime(const Ports& ports)
    {
        if (const SndBuf* buffer = findBuffer(ports, ports.outputCount()))
            emit(ports, 0, frameAt(*buffer, 0));
        else
            ports.silence();
    }

    void next(const Ports& ports)
    {
        const SndBuf* buffer = findBuffer(ports, ports.outputCount());
        if (!buffer)
            return ports.silence();
        mStream.walk(*buffer, ports.length(),
                     [&](int i, int frame) { emit(ports, i, frameAt(*buffer, frame)); });
    }

private:
    static void emit(const Ports& ports, int i, const float* frame)
    {
        for (int channel = 0; channel < ports.outputCount(); ++channel)
            ports.output(channel)[i] = frame[channel];
    }

    Stream mStream;
};

// buffer, signals...
class FileOut {
public:
    static constexpr Shape shape{.inputs = atLeast(2), .outputs = 0, .slowestRate = kAudioRate};

    explicit FileOut(const Ports& ports) : mStream(ports.world(), Transfer::Direction::toFile) {}
    ~FileOut() { mStream.handOver(); }

    void next(const Ports& ports)
    {
        if (const SndBuf* buffer = findBuffer(ports, ports.inputCount() - 1))
            mStream.walk(*buffer, ports.length(),
                         [&](int i, int frame) { storeFrame(ports, i, *buffer, frame); });
    }

private:
    Stream mStream;
};

} // namespace
} // namespace units

void load(server::InterfaceTable* table)
{
    using namespace units;
    defineUnit<FileIn>(table, "FileIn");
    defineUnit<FileOut>(table, "FileOut");
}
