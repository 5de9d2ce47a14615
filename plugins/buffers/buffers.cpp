// The units that play and record the samples of a buffer.

#include "plugins/common/buffer_access.h"
#include "plugins/common/generator.h"

namespace units {
namespace {

// buffer, rate, loop, doneAction: rate 1 is the buffer's own pitch, and a negative rate starts at its end.
class Play {
public:
    static constexpr Shape shape{.inputs = 4, .outputs = atLeast(1)};

    void prime(const Ports& ports)
    {
        if (const SndBuf* buffer = findBuffer(ports, ports.outputCount()))
            emit(ports, 0, *buffer, startOf(ports, *buffer), false);
        else
            ports.silence();
    }

    void next(const Ports& ports)
    {
        const SndBuf* buffer = findBuffer(ports, ports.outputCount());
        if (!buffer) {
            // A buffer without frames is played to its end as soon as it starts.
            if (!hasFrames(ports))
                mDone.take(ports, doneAction);
            return ports.silence();
        }
        double position = mPosition.value_or(startOf(ports, *buffer));
        const double framesPerSample = buffer->sampleRate * ports.rate().mSampleDuration;
        for (int i = 0; i < ports.length(); ++i) {
            const double step = ports.input(rate)[i] * framesPerSample;
            const bool loops = ports.input(loop)[i] > 0;
            if (loops)
                position = wrapped(position, *buffer);
            if (!isInside(position, *buffer))
                mDone.take(ports, doneAction);
            emit(ports, i, *buffer, position, loops);
            position += std::isfinite(step) ? step : 0;
        }
        mPosition = position;
    }

private:
    enum { rate = bufferInput + 1, loop, doneAction };

    static double startOf(const Ports& ports, const SndBuf& buffer)
    {
        return ports.value(rate) < 0 ? buffer.frames - 1 : 0;
    }

    // A number that names no buffer is no buffer without frames.
    static bool hasFrames(const Ports& ports)
    {
        const int64_t number = ports.index(bufferInput, ports.world().mBufferCount);
        return number < 0 || ports.world().mSndBufs[number].frames > 0;
    }

    static bool isInside(double position, const SndBuf& buffer)
    {
        return position >= 0 && position < buffer.frames;
    }

    // After a huge step the rounding can leave even the wrapped position outside.
    static double wrapped(double position, const SndBuf& buffer)
    {
        position = qz_mod(position, double(buffer.frames));
        return isInside(position, buffer) ? position : 0;
    }

    static void emit(const Ports& ports, int i, const SndBuf& buffer, double position, bool loops)
    {
        if (!isInside(position, buffer)) {
            for (int channel = 0; channel < buffer.channels; ++channel)
                ports.output(channel)[i] = 0;
            return;
        }
        const int frame = int(position);
        const float fraction = float(position - frame);
        const float* here = frameAt(buffer, frame);
        const float* after = frameAt(buffer, frame + 1 < buffer.frames ? frame + 1 : loops ? 0 : frame);
        for (int channel = 0; channel < buffer.channels; ++channel)
            ports.output(channel)[i] = here[channel] + (after[channel] - here[channel]) * fraction;
    }

    std::optional<double> mPosition; // in frames, once there has been a buffer to play
    DoneAction mDone;
};

// buffer, signals...: writes round and round, and announces each full pass.
class Record {
public:
    static constexpr Shape shape{.inputs = atLeast(2), .outputs = 0};

    void next(const Ports& ports)
    {
        const SndBuf* buffer = findBuffer(ports, ports.inputCount() - 1);
        if (!buffer)
            return;
        World& world = ports.world();
        auto& changeCount = world.mSndBufChangeCounts[buffer - world.mSndBufs].mChangeCount;
        mFrame %= buffer->frames;
        for (int i = 0; i < ports.length(); ++i) {
            storeFrame(ports, i, *buffer, mFrame);
            if (++mFrame == buffer->frames) {
                mFrame = 0;
                changeCount.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }

private:
    int mFrame = 0;
};

} // namespace
} // namespace units

void load(server::InterfaceTable* table)
{
    using namespace units;
    defineUnit<Play>(table, "Play", kUnitKeepsOutputsApart);
    defineUnit<Record>(table, "Record");
}
