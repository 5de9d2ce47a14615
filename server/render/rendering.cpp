/*
 * Renders a score into a sound file by computing blocks until the score has no bundle left. The
 * constructor of `Rendering` reads the first bundle, opens the files and fits the world to them;
 * `Run` then fills one file buffer after another and writes it. The score is both the source of
 * bundles for `World_ComputeBlock` and the loop's end condition. A failure leaves as an exception,
 * and the frames of the blocks completed before it are written on the way out.
 */
#include "server/render/rendering.h"

#include "platform/host_clock.h"
#include "platform/sound_files/sound_file.h"
#include "platform/sound_files/sound_writing.h"
#include "server/core/world.h"
#include "server/definitions/loading.h"
#include "server/dsp/processor.h"
#include "server/render/command_file.h"

#include <stdexcept>

namespace server {
namespace {

// A sound file with the interleaved frames that are on their way from it or to it.
struct FileBuffer {
    OwnedSoundFile file;
    std::vector<float> samples;
    // Pointers into `samples`, which therefore must not be resized after construction.
    std::vector<float*> channels;

    FileBuffer() = default;

    FileBuffer(OwnedSoundFile opened, int channelCount, size_t frames)
        : file(std::move(opened)), samples(frames * channelCount)
    {
        // Channel n starts at sample n and goes on in steps of the channel count: in stereo,
        // channel 1 has samples 1, 3, 5 and so on.
        for (int channel = 0; channel < channelCount; ++channel)
            channels.push_back(&samples[channel]);
    }

    void Clear() { std::ranges::fill(samples, 0.f); }
};

// A preferred size that is 0, or negative once it is cast, selects the default.
size_t FramesPerFileBuffer(const WorldOptions& options)
{
    constexpr size_t kDefaultFrames = 8192;
    const auto preferred = static_cast<int32_t>(options.mPreferredHardwareBufferFrames);
    const size_t frames = preferred > 0 ? preferred : kDefaultFrames;
    // Rounds up to whole blocks, so that the last block of a buffer cannot run past its end: 1000
    // frames with blocks of 64 become 16 blocks, or 1024 frames.
    return (frames + options.mBlockSize - 1) / options.mBlockSize * options.mBlockSize;
}

// A score whose length is known is refused before it starts if its header cannot count its samples.
FileBuffer OpenOutput(const World* world, const WorldOptions& options, size_t frames,
                      std::optional<int64_t> endTime)
{
    if (!options.mNRTOutputFile)
        throw std::runtime_error("Non real time output filename is NULL.\n");
    SF_INFO info{.samplerate = static_cast<int>(options.mPreferredSampleRate),
                 .channels = world->mOutputChannelCount,
                 .format = soundFileFormat(options.mNRTHeaderFormat, options.mNRTSampleFormat)};
    if (endTime) {
        // Score time becomes a frame count: an end at 2 seconds and 48000 Hz is frame 96000.
        const auto endFrame = static_cast<int64_t>(static_cast<double>(*endTime) / oscUnitsPerSecond
                                                   * options.mPreferredSampleRate);
        if (const std::string problem = soundFileSizeProblem(info.format, info.channels, endFrame);
            !problem.empty())
            throw std::runtime_error(problem + "\n");
    }
    // Opened after the size check, so a refused score does not get as far as the output path.
    OwnedSoundFile file = openSoundFile(options.mNRTOutputFile, SFM_WRITE, info);
    if (!file)
        throw std::runtime_error("Couldn't open non real time output file.\n");
    return {std::move(file), info.channels, frames};
}

// The file decides how many inputs the world has.
FileBuffer OpenInput(World* world, const WorldOptions& options, size_t frames)
{
    // Without an input the buffer has no file and no channels, and `RenderFileBuffer` skips the
    // read.
    if (!options.mNRTInputFile)
        return {};
    SF_INFO info{};
    OwnedSoundFile file = openSoundFile(options.mNRTInputFile, SFM_READ, info);
    if (!file)
        throw std::runtime_error("Couldn't open non real time input file.\n");
    // Outputs and inputs share the audio buses. The sum is taken in 64 bits, so a large channel
    // count cannot wrap and pass.
    if (int64_t{world->mOutputChannelCount} + info.channels > world->mAudioBusCount)
        throw std::runtime_error("The input file has more channels than there are audio buses for.\n");

    if (info.channels != world->mInputChannelCount)
        qzprintf("WARNING: input file channels didn't match number of inputs specified in options.");
    world->mInputChannelCount = info.channels;
    // Nothing is resampled: a 44100 Hz file in a 48000 Hz rendering is consumed frame for frame,
    // about 1.09 times as fast.
    if (info.samplerate != static_cast<int>(options.mPreferredSampleRate))
        qzprintf("WARNING: input file sample rate does not equal output sample rate.\n");
    return {std::move(file), info.channels, frames};
}

class Rendering {
public:
    Rendering(World* world, const WorldOptions& options)
        : mWorld(world),
          mFileFrames(FramesPerFileBuffer(options)),
          mCommands(world, options.mNRTCommandFile),
          mOutput(OpenOutput(world, options, mFileFrames, mCommands.EndTime())),
          mInput(OpenInput(world, options, mFileFrames)),
          mClock(options.mPreferredSampleRate, world->mBlockSize)
    {
        World_SetSampleRate(world, options.mPreferredSampleRate);
    }

    void Run()
    {
        // Needs its name: an unnamed temporary would end with this statement instead of with
        // `Run`.
        const DenormalsAreZero denormalMode;
        World_Start(mWorld);
        if (mWorld->mVerbosity >= 0)
            qzprintf("start time %g\n", static_cast<double>(mCommands.NextTime()) / oscUnitsPerSecond);
        while (!mCommands.IsAtEnd())
            RenderFileBuffer();
        // Only a whole rendering replaces the file that was there.
        if (const std::string failure = closeSoundFile(mOutput.file.release()); !failure.empty())
            throw std::runtime_error(std::string(kWriteError) + failure + "\n");
    }

private:
    static constexpr const char* kWriteError = "Couldn't write non real time output file: ";

    void RenderFileBuffer()
    {
        mOutput.Clear();
        // Near its end the input file fills only part of the buffer. Without this the rest would
        // repeat the previous buffer's sound.
        mInput.Clear();
        if (mInput.file)
            sf_readf_float(mInput.file.get(), mInput.samples.data(), mFileFrames);

        const AudioChannels channels{mInput.channels, mOutput.channels, mInput.channels.size(),
                                     mOutput.channels.size()};
        // Declared outside the `try` so that the handler knows how much is complete. It grows only
        // after a block returns: if the third block of 64 throws, 128 frames are written.
        size_t frames = 0;
        try {
            for (; frames < mFileFrames && !mCommands.IsAtEnd(); frames += mWorld->mBlockSize)
                World_ComputeBlock(mWorld, channels, frames, mClock, mCommands);
        } catch (...) {
            // If this write fails too, its error leaves in place of the first one.
            Write(frames);
            throw;
        }
        Write(frames);
    }

    void Write(sf_count_t frames)
    {
        if (writeFrames(mOutput.file.get(), mOutput.samples.data(), frames))
            return;
        // The file that was there stays; the error says why the new one could not be.
        const std::string reason = sf_strerror(mOutput.file.get());
        // The reason was copied before this, because the handle and its message end here. An error
        // from closing takes precedence over it.
        const std::string failure = closeSoundFile(mOutput.file.release());
        throw std::runtime_error(std::string(kWriteError) + (failure.empty() ? reason : failure) + "\n");
    }

    World* const mWorld;
    const size_t mFileFrames;
    // Members are initialized in this order: the output needs the buffer size and the score's end
    // time, so both stand before it.
    CommandFile mCommands;
    FileBuffer mOutput;
    FileBuffer mInput;
    BlockClock mClock;
};

} // namespace

void World_NonRealTimeSynthesis(World* world, const WorldOptions* options)
{
    // Declared before the rendering is made, so the world outlives it and is cleaned up even when
    // a constructor throws.
    const std::unique_ptr<World, void (*)(World*)> owner(world, World_Cleanup);
    if (options->mLoadSynthDefs)
        World_LoadGraphDefs(world);
    Rendering(world, *options).Run();
}

} // namespace server
