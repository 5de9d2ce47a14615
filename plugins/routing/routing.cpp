// The units that carry values into and out of a synth.

#include "plugins/common/generator.h"
#include "plugins/common/pool_floats.h"
#include "plugins/routing/buses.h"

namespace units {
namespace {

// One output for each of the synth's controls, from the special index on.
struct Param {
    static constexpr Shape shape{.inputs = 0, .outputs = atLeast(1), .slowestRate = kScalarRate};

    // With a special index of 4, three outputs carry controls 4, 5 and 6.
    void next(const Ports& ports)
    {
        for (int output = 0; output < ports.outputCount(); ++output)
            readControl(ports, ports.unit().mSpecialIndex + output, ports.output(output));
    }

    static void readControl(const Ports& ports, int control, float* out)
    {
        const Graph& synth = ports.synth();
        const World& world = ports.world();
        // An index outside the synth's controls gives silence instead of a read past the arrays.
        if (control < 0 || control >= synth.mNumControls) {
            std::fill_n(out, ports.length(), 0.0f);
        } else if (synth.mControlSourceKinds[control] == kAudioBusSource) {
            // The source points into the audio buses, which lie one block after another. An offset
            // of 640 samples with blocks of 64 is bus 10. The number is needed because
            // `readAudioBus` looks up the stamp by bus.
            const size_t bus = (synth.mControlSources[control] - world.mAudioBus) / world.mBlockSize;
            readAudioBus(world, bus, out, ports.length());
        } else {
            // Any other source is a single value, read through its pointer at each block and held
            // for the whole of it.
            std::fill_n(out, ports.length(), *synth.mControlSources[control]);
        }
    }
};

// bus
struct BusIn {
    static constexpr Shape shape{.inputs = 1, .outputs = atLeast(1), .slowestRate = kScalarRate};

    void next(const Ports& ports)
    {
        int channelsRead = 0;
        forEachBus(ports, ports.outputCount(), [&](int channel, size_t bus) {
            if (ports.isAudioRate())
                readAudioBus(ports.world(), bus, ports.output(channel), ports.length());
            else
                *ports.output(channel) = ports.world().mControlBus[bus];
            ++channelsRead;
        });
        // Buses are visited in order from channel 0 and the visit stops at the first that does not
        // exist, so the count is also the first output still unwritten. With 128 buses, four
        // outputs from bus 126 get two channels of signal and two of zeros.
        for (int channel = channelsRead; channel < ports.outputCount(); ++channel)
            std::fill_n(ports.output(channel), ports.length(), 0.0f);
    }
};

// bus, signals...
struct BusOut {
    static constexpr Shape shape{.inputs = atLeast(2), .outputs = 0};

    // Static, since it keeps no state, which lets `BusOutTimed` call it without an object.
    static void next(const Ports& ports)
    {
        World& world = ports.world();
        forEachBus(ports, ports.inputCount() - 1, [&](int channel, size_t bus) {
            const Input signal = ports.input(1 + channel);
            if (ports.isAudioRate()) {
                // Opening the bus comes first: it clears whatever an earlier block left there, so
                // that adding is correct for the first writer too.
                mixInto(openAudioBus(world, bus), signal, ports.length());
            } else {
                // A control bus is overwritten, not summed, so the last writer in a block wins.
                // The stamp records the block of that write.
                world.mControlBus[bus] = signal.first();
                world.mControlBusWriteBlock[bus] = world.mBlockCounter;
            }
        });
    }
};

// bus, signals...: delayed by the synth's offset into its first block.
class BusOutTimed {
public:
    static constexpr Shape shape = BusOut::shape;

    // Control rate has no place within a block, so its offset is 0 and nothing is held. At audio
    // rate, two signals with an offset of 10 need room for 20 samples. `mHeld` is sized from
    // `mOffset`, so it must be declared after it.
    explicit BusOutTimed(const Ports& ports)
        : mWorld(ports.world()),
          mOffset(ports.isAudioRate() ? std::clamp(ports.synth().mSampleOffset, 0, mWorld.mBlockSize) : 0),
          mHeld(mWorld, size_t(ports.inputCount() - 1) * mOffset)
    {
    }

    // A synth is freed at the start of the block that its last samples belong in.
    ~BusOutTimed() { releaseHeldSamples(); }

    void next(const Ports& ports)
    {
        if (mOffset == 0)
            return BusOut::next(ports);
        // This has to come before the loop, which overwrites the held samples and the bus they
        // belong to. If the bus input has changed, the tail still goes to the old bus.
        releaseHeldSamples();
        const int passed = ports.length() - mOffset;
        forEachBus(ports, ports.inputCount() - 1, [&](int channel, size_t bus) {
            const Input signal = ports.input(1 + channel);
            // With blocks of 64 and an offset of 10, inputs 0 to 53 land on places 10 to 63.
            // Inputs 54 to 63 are held and become places 0 to 9 of the next block.
            mixInto(openAudioBus(mWorld, bus) + mOffset, signal, passed);
            for (int i = 0; i < mOffset; ++i)
                held(channel)[i] = signal[passed + i];
            // The difference is the same for each channel, so repeating the assignment is
            // harmless. If no bus exists the loop body does not run, and `mHeldChannels` stays 0.
            mFirstBus = bus - channel;
            mHeldChannels = channel + 1;
        });
    }

private:
    // The held samples lie channel after channel, `mOffset` of them for each.
    float* held(int channel) const { return &mHeld[size_t(channel) * mOffset]; }

    void releaseHeldSamples()
    {
        for (int channel = 0; channel < mHeldChannels; ++channel)
            mixInto(openAudioBus(mWorld, mFirstBus + channel), {held(channel), true}, mOffset);
        // Without this, a block that finds no bus would leave the old tail in place to be mixed in
        // a second time.
        mHeldChannels = 0;
    }

    World& mWorld;
    int mOffset;
    PoolFloats mHeld; // for each channel, the samples that did not fit into the last block
    size_t mFirstBus = 0;
    int mHeldChannels = 0;
};

// index: a value that the language writes directly into the in-process server.
struct Shared {
    static constexpr Shape shape{1, 1, kScalarRate, kControlRate};

    void next(const Ports& ports)
    {
        float* controls = ports.world().mSharedControls;
        // A missing array is treated like an index out of range, and both give 0. The value may be
        // written by another thread during the read, so it is loaded atomically. Relaxed order is
        // enough for a single number, but it promises nothing about the order in which changes to
        // several values are seen.
        const int64_t index = controls ? ports.index(0, ports.world().mSharedControlCount) : -1;
        *ports.output() = index < 0 ? 0 : std::atomic_ref(controls[index]).load(std::memory_order_relaxed);
    }
};

} // namespace
} // namespace units

void load(server::InterfaceTable* table)
{
    using namespace units;
    defineUnit<Param>(table, "Param");
    defineUnit<BusIn>(table, "BusIn");
    defineUnit<BusOut>(table, "BusOut");
    defineUnit<BusOutTimed>(table, "BusOutTimed");
    defineUnit<Shared>(table, "Shared");
}
