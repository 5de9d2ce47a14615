#include "platform/desktop/movies/movie_sound.h"

#include "platform/host_clock.h"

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
        mPlayhead = playhead, mIsAwaited = true;
}

void MovieSound::stop()
{
    ++mRun;
    mPlayhead.reset();
    mWaiting.reset();
    mIsAwaited = false;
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

std::optional<std::array<float, 2>> MovieSound::nextFrame(unsigned run)
{
    // A block of a later run than this cycle knows of is as good as any.
    while (mFramesPlayed == blockFrames || mPlaying.run < run) {
        if (!mRing.HasData())
            return std::nullopt;
        mPlaying = mRing.Get();
        mFramesPlayed = 0;
    }
    return mPlaying.frames[mFramesPlayed++];
}

// A report is good until the sound stops or jumps, so that an old one is as exact as a new one.
std::optional<double> MovieSound::heardTime()
{
    while (mHearings.HasData())
        mLastHearing = mHearings.Get();
    if (!mLastHearing || mLastHearing->run != mRun)
        return std::nullopt;
    const auto since = double(int64_t(hostNanos() - mLastHearing->hostNanos));
    return mLastHearing->time + since * mLastHearing->ticksPerNano;
}

// The device says when the cycle's first frame is heard, which takes in all of its latency. The report is of
// the last frame that came from the ring, so that it holds when the ring ran dry before the cycle's end.
void MovieSound::process(const AudioCycle& cycle)
{
    const unsigned run = mRun;
    const float gain = mGain;
    int lastPlayed = -1;
    for (int i = 0; i < cycle.frames; ++i) {
        const std::optional<std::array<float, 2>> frame = nextFrame(run);
        if (!frame) {
            for (const auto output : cycle.outputs)
                output[i] = 0;
            continue;
        }
        lastPlayed = i;
        for (size_t channel = 0; channel < std::min(cycle.outputs.size(), frame->size()); ++channel)
            cycle.outputs[channel][i] = (*frame)[channel] * gain;
    }
    if (lastPlayed >= 0 && mPlaying.run == run && mPlaying.ticksPerFrame != 0) {
        const double sampleRate = mDevice->format().sampleRate;
        const double nanosPerFrame = 1 / (sampleRate * secondsPerNano);
        mHearings.Put({.run = run,
                       .time = mPlaying.start + (mFramesPlayed - 1) * mPlaying.ticksPerFrame,
                       .ticksPerNano = mPlaying.ticksPerFrame / nanosPerFrame,
                       .hostNanos = cycle.hostNanos + uint64_t(lastPlayed * nanosPerFrame)});
    }
}
