// The sound of a movie file, by time, in stereo. It keeps a few seconds around the last time that was asked
// for, so it can be read one sample at a time in either direction.
#pragma once

#include "platform/desktop/codecs/stream_decoder.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <array>
#include <vector>

using StereoSample = std::array<float, 2>;

class SoundTrack {
public:
    // Null unless the file has sound.
    static std::unique_ptr<SoundTrack> open(const std::string& path);

    double duration() const { return mDecoder->duration(); }

    // Silent where the track has nothing. `sampleRate` is the one that the caller plays at.
    StereoSample sampleAt(double seconds, int sampleRate);

private:
    explicit SoundTrack(std::unique_ptr<StreamDecoder> decoder) : mDecoder(std::move(decoder)) {}
    int64_t windowEnd() const { return mWindowStart + std::ssize(mWindow); }
    void restartBefore(int64_t index);
    void extendTo(int64_t index);
    void append(const OwnedFrame& frame);

    std::unique_ptr<StreamDecoder> mDecoder;
    std::unique_ptr<SwrContext, FreeWith<swr_free>> mResampler;
    int mSampleRate = 0;
    std::vector<StereoSample> mWindow;
    int64_t mWindowStart = 0;
    int64_t mKnownFrom = 0; // from here to the window's start the track is silent
    bool mIsAtEnd = false;
};
