// Turns an audio system's periods, of any and of changing size, into cycles of one size whose outputs start
// out silent. Whole cycles run in the system's own buffers. Otherwise a cycle is computed when its first
// sample is due, from the input of the cycle before: only the input is delayed.
#pragma once

#include "platform/audio/audio_types.h"
#include "platform/audio/sample_planes.h"

class Reblocker {
public:
    // `format.frames` is the size of the client's cycles.
    Reblocker(const AudioFormat& format, AudioClient& client);

    // On the audio thread.
    void process(const AudioCycle& period);

private:
    void runInPlace(const AudioCycle& period, int offset);
    int runBuffered(const AudioCycle& period, int offset);
    void runCycle(const AudioCycle& period, int offset, std::span<const float* const> inputs,
                  std::span<float* const> outputs);

    AudioClient& mClient;
    int mFrames;
    double mSampleRate;
    SamplePlanes mHeldInputs;
    SamplePlanes mHeldOutputs;
    int mHeldPosition = 0;
    std::vector<const float*> mInputs;
    std::vector<float*> mOutputs;
    int64_t mSampleTime = 0;
};
