#include "platform/desktop/movies/movie_sound.h"

#include <algorithm>

std::unique_ptr<MovieSound> MovieSound::open()
{
    AudioRequest request;
    request.output.channels = 2;
    std::unique_ptr<MovieSound> sound(new MovieSound);
    sound->mDevice = AudioDevice::open(request);
    return sound->mDevice && sound->mDevice->start(*sound) ? std::move(sound) : nullptr;
}

void MovieSound::playFrom(const Playhead& playhead)
{
    // Faster than this, decoding would not keep up, and nothing could be made out.
    constexpr double fastestAudible = 8;
    stop();
    if (playhead.rate != 0 && std::abs(playhead.rate) <= fastestAudible)
        mPlayhead = playhead;
}

void MovieSound::stop()
{
    ++mRun;
    mPlayhead.reset();
    mWaiting.reset();
}

double MovieSound::secondsAhead() const
{
    return (ringBlocks - 1) * blockFrames / mDevice->format().sampleRate;
}

MovieSound::Block MovieSound::nextBlock(const Movie& movie)
{
    const double sampleRate = mDevice->format().sampleRate;
    Block block{.run = mRun};
    if (mPlayhead) {
        block.start = mPlayhead->time;
        block.ticksPerFrame = mPlayhead->velocity() * movieTimeScale / sampleRate;
    }
    for (int i = 0; i < blockFrames && mPlayhead; ++i) {
        block.frames[i] = movie.soundAt(mPlayhead->time, int(sampleRate));
        if (!mPlayhead->advance(1 / sampleRate))
            mPlayhead.reset();
    }
    return block;
}

void MovieSound::feed(const Movie& movie)
{
    for (int i = 0; i < ringBlocks && (mWaiting || mPlayhead); ++i) {
        if (!mWaiting)
            mWaiting = nextBlock(movie);
        if (!mRing.Put(*mWaiting))
            return;
        mWaiting.reset();
    }
}

std::array<float, 2> MovieSound::nextFrame(unsigned run)
{
    // A block of a later run than this cycle knows of is as good as any.
    while (mFramesPlayed == blockFrames || mPlaying.run < run) {
        if (!mRing.HasData())
            return {};
        mPlaying = mRing.Get();
        mFramesPlayed = 0;
    }
    return mPlaying.frames[mFramesPlayed++];
}

std::optional<double> MovieSound::heardTime() const
{
    if (mHeardRun != mRun)
        return std::nullopt;
    return mHeardTime.load();
}

// What this cycle writes is heard in the next one, while the last cycle's is heard now: until the next cycle
// the sound heard lies, on average, a cycle and a half before the end of this one.
void MovieSound::process(const AudioCycle& cycle)
{
    const unsigned run = mRun;
    const float gain = mGain;
    for (int i = 0; i < cycle.frames; ++i) {
        const auto frame = nextFrame(run);
        for (size_t channel = 0; channel < std::min(cycle.outputs.size(), frame.size()); ++channel)
            cycle.outputs[channel][i] = frame[channel] * gain;
    }
    if (mPlaying.run == run && mPlaying.ticksPerFrame != 0) {
        mHeardTime = mPlaying.start + (mFramesPlayed - 1.5 * cycle.frames) * mPlaying.ticksPerFrame;
        mHeardRun = run;
    }
}
