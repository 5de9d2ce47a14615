// Plays a movie's sound on the default audio output. The main thread decodes a little ahead into a ring, and
// the audio thread only copies from it.
#pragma once

#include "foundation/sync/fifo.h"
#include "platform/audio/audio_device.h"
#include "platform/desktop/movies/movie.h"
#include "platform/desktop/movies/playhead.h"

class MovieSound final : private AudioClient {
public:
    // Null when there is no output.
    static std::unique_ptr<MovieSound> open();

    void setGain(float gain) { mGain = gain; }

    // Both discard what is waiting in the ring.
    void playFrom(const Playhead& playhead);
    void stop();

    // Fills the ring. Unless it is called again within `secondsAhead`, the sound falls behind.
    void feed(const Movie& movie);
    double secondsAhead() const;

    // The movie time, in ticks, that is being heard now, once the sound of the last `playFrom` is.
    std::optional<double> heardTime();
    // Since `playFrom`, with something to play, until the sound is first heard.
    bool isAwaited() { return mIsAwaited && !heardTime(); }

private:
    static constexpr int blockFrames = 256, ringBlocks = 64;

    // The movie time of a frame that was played, when it is heard, and how fast the time goes on from it.
    struct Hearing {
        unsigned run = 0;
        double time = 0, ticksPerNano = 0;
        uint64_t hostNanos = 0;
    };

    struct Block {
        unsigned run = 0;                    // which call of `playFrom` it belongs to
        double start = 0, ticksPerFrame = 0; // the movie time of its first frame, and its pace
        std::array<std::array<float, 2>, blockFrames> frames{};
    };

    MovieSound() = default;
    Block nextBlock(const Movie& movie);
    std::optional<std::array<float, 2>> nextFrame(unsigned run); // none when the ring is empty
    void process(const AudioCycle& cycle) override;
    void deviceLost() override {}

    std::optional<Playhead> mPlayhead;
    std::optional<Block> mWaiting; // for room in the ring
    bool mIsAwaited = false;

    QZ_FIFO<Block, ringBlocks> mRing;
    std::atomic<unsigned> mRun = 0;
    std::atomic<float> mGain = 1;

    Block mPlaying; // the audio thread's
    int mFramesPlayed = blockFrames;
    // From the audio thread, a report a cycle; the main thread keeps the last one of this run.
    QZ_FIFO<Hearing, 64> mHearings;
    std::optional<Hearing> mLastHearing;

    std::unique_ptr<AudioDevice> mDevice; // last, so that it stops first
};
