/*
 * Gives each audio-rate output of a synth definition a wire buffer, and lets later outputs use a
 * buffer again once its last reader is done. `DoBufferColoring` counts the readers, then walks the
 * units in order, releasing inputs and assigning outputs. Each source must stand before its
 * readers, because a reader copies the wire and buffer numbers that the source was given. The
 * highest number of buffers in use sets what the world must provide, and only at the end do the
 * numbers become sample offsets.
 */
#include "server/definitions/buffer_coloring.h"

#include "server/core/world.h"
#include "server/definitions/graph_def.h"

#include <stdexcept>

namespace server {
namespace {

// Hands out buffer numbers, the one freed last first.
class BufColorAllocator {
public:
    int32_t Count() const { return static_cast<int32_t>(mBufferRefCounts.size()); }

    // A buffer without readers is never released.
    ptrdiff_t Allocate(int32_t readerCount)
    {
        // A new number is made only when none is free, so `Count` ends as the number of buffers
        // that the whole definition needs.
        if (mFreeBuffers.empty()) {
            mFreeBuffers.push_back(Count());
            mBufferRefCounts.emplace_back();
        }
        const ptrdiff_t buffer = mFreeBuffers.back();
        mFreeBuffers.pop_back();
        mBufferRefCounts[buffer] = readerCount;
        return buffer;
    }

    // False when the buffer has no readers left.
    bool Release(ptrdiff_t buffer)
    {
        if (mBufferRefCounts[buffer] == 0)
            return false;
        if (--mBufferRefCounts[buffer] == 0)
            mFreeBuffers.push_back(buffer);
        return true;
    }

private:
    std::vector<int32_t> mBufferRefCounts;
    std::vector<ptrdiff_t> mFreeBuffers;
};

OutputSpec& SourceOf(const InputSpec& input, GraphDef* def)
{
    return def->mUnitSpecs[input.mSourceUnitIndex].mOutputSpecs[input.mSourceOutputIndex];
}

void CountReaders(GraphDef* def)
{
    for (const UnitSpec& unit : def->mUnitSpecs) {
        for (const InputSpec& input : unit.mInputSpecs) {
            // Counted per input, not per unit: a unit that reads one output twice adds 2, and
            // `ReleaseInputBuffers` gives back 2. The counts must be zero beforehand.
            if (!input.IsConstant())
                ++SourceOf(input, def).mReaderCount;
        }
    }
}

void AssignOutputBuffers(UnitSpec& unit, GraphDef* def, BufColorAllocator& buffers)
{
    for (OutputSpec& output : unit.mOutputSpecs) {
        output.mWireIndex = def->mNumWires++;
        if (output.mCalcRate == kAudioRate)
            output.mBufferIndex = buffers.Allocate(output.mReaderCount);
    }
}

// No data can bring this about, only a fault in the counting of readers.
[[noreturn]] void FailToRelease(const GraphDef* def, const UnitSpec& unit, const InputSpec& input)
{
    qzprintf("buffer coloring error: tried to release output with zero count\n");
    qzprintf("output: %d %s %d\n", input.mSourceUnitIndex,
             def->mUnitSpecs[input.mSourceUnitIndex].mUnitDef->Name(), input.mSourceOutputIndex);
    qzprintf("input: %s %d\n", unit.mUnitDef->Name(), static_cast<int>(&input - unit.mInputSpecs.data()));
    throw std::runtime_error("buffer coloring error.");
}

// From the last to the first, so that the first input's buffer is the first to be used again.
void ReleaseInputBuffers(UnitSpec& unit, GraphDef* def, BufColorAllocator& buffers)
{
    // If the inputs hold buffers 4 and 7 and this is their last use, 7 is freed and then 4, so the
    // first output assigned next gets 4.
    for (auto input = unit.mInputSpecs.rbegin(); input != unit.mInputSpecs.rend(); ++input) {
        if (input->IsConstant()) {
            // Constants are the first wires, so a constant's index is its wire number. With 3
            // constants, constant 1 is wire 1 and the first output of the first unit is wire 3.
            input->mWireIndex = input->mSourceOutputIndex;
            continue;
        }
        const OutputSpec& source = SourceOf(*input, def);
        input->mWireIndex = source.mWireIndex;
        if (source.mCalcRate == kAudioRate && !buffers.Release(source.mBufferIndex))
            FailToRelease(def, unit, *input);
    }
}

void ClaimWireBuffers(World* world, size_t count)
{
    size_t& available = world->mHiddenWorld->mMaxWireBuffers;
    if (count <= available)
        return;
    // A running world has already allocated its wire memory for the old limit. Before that, the
    // most demanding definition simply raises it.
    if (world->mRunning)
        throw std::runtime_error("exceeded number of interconnect buffers.");
    available = count;
}

void TurnNumbersIntoOffsets(GraphDef* def, int32_t blockSize)
{
    for (UnitSpec& unit : def->mUnitSpecs) {
        for (OutputSpec& output : unit.mOutputSpecs) {
            if (output.mCalcRate == kAudioRate)
                output.mBufferIndex *= blockSize;
        }
    }
}

} // namespace

void DoBufferColoring(World* world, GraphDef* def)
{
    CountReaders(def);
    BufColorAllocator buffers;
    def->mNumWires = static_cast<int32_t>(def->mConstants.size());
    for (UnitSpec& unit : def->mUnitSpecs) {
        // A flagged unit takes its outputs while its inputs are still held, so they never share a
        // buffer. Any other unit may write over an input it is the last to read: with only buffer
        // 0 in use, it gets 0 again, where a flagged one gets 1.
        if (unit.mUnitDef->mFlags & kUnitKeepsOutputsApart) {
            AssignOutputBuffers(unit, def, buffers);
            ReleaseInputBuffers(unit, def, buffers);
        } else {
            ReleaseInputBuffers(unit, def, buffers);
            AssignOutputBuffers(unit, def, buffers);
        }
    }
    def->mNumWireBufs = buffers.Count();
    ClaimWireBuffers(world, def->mNumWireBufs);
    // Must come last, as `Release` uses the plain numbers as indices. With blocks of 64, buffer 3
    // begins at sample 192.
    TurnNumbersIntoOffsets(def, world->mBlockSize);
}

} // namespace server
