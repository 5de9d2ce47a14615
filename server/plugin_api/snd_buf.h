// A sample buffer. The world keeps two records of each: the engine's, and a mirror in which the driver
// thread prepares a change before the engine swaps it in. Both point at the same samples.
#pragma once

#include <cstdint>

struct sf_private_tag; // libsndfile's SNDFILE

namespace server {

struct SndBuf {
    double sampleRate;
    double sampleDuration;
    float* data; // interleaved, from `malloc`; null in an empty buffer
    int32_t channels;
    int32_t samples; // channels * frames
    int32_t frames;
    int32_t mask;  // the largest power of two that is not above `samples`, minus 1
    int32_t mask1; // mask - 1
    int32_t reserved;
    sf_private_tag* soundFile; // a file left open for streaming; only the mirror's is ever used
};

} // namespace server
