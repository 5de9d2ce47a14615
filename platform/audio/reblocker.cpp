/*
 * Each period takes one of two paths: cycles that fit it whole get pointers into the period's own
 * buffers, and the rest exchange samples with held buffers by copying. Both paths end in runCycle,
 * which silences the outputs, stamps the time and advances the sample count. mHeldPosition links
 * successive calls: it carries a partly exchanged cycle from one period into the next.
 */
#include "platform/audio/reblocker.h"

#include "platform/host_clock.h"

#include <algorithm>

Reblocker::Reblocker(const AudioFormat& format, AudioClient& client)
    : mClient(client),
      mFrames(format.frames),
      mSampleRate(format.sampleRate),
      mHeldInputs(format.inputChannels, format.frames),
      mHeldOutputs(format.outputChannels, format.frames),
      mInputs(format.inputChannels),
      mOutputs(format.outputChannels)
{
}

void Reblocker::process(const AudioCycle& period)
{
    // With cycles of 256 frames, a period of 512 runs two in place. A period of 384 is exchanged
    // as 256 and then 128, which leaves the position at 128, so a following 512 must be buffered
    // too.
    if (mHeldPosition == 0 && period.frames % mFrames == 0) {
        for (int offset = 0; offset < period.frames; offset += mFrames)
            runInPlace(period, offset);
    } else {
        for (int offset = 0; offset < period.frames;)
            offset += runBuffered(period, offset);
    }
}

void Reblocker::runInPlace(const AudioCycle& period, int offset)
{
    const auto shifted = [offset](auto* plane) { return plane + offset; };
    std::ranges::transform(period.inputs, mInputs.begin(), shifted);
    std::ranges::transform(period.outputs, mOutputs.begin(), shifted);
    runCycle(period, offset, mInputs, mOutputs);
}

// Exchanges frames with the held cycle, up to its end or the period's, and answers how many.
int Reblocker::runBuffered(const AudioCycle& period, int offset)
{
    // The client must run before the copies below, which overwrite the input it reads and hand out
    // the output it computes.
    if (mHeldPosition == 0)
        runCycle(period, offset, mHeldInputs.planes(), mHeldOutputs.planes());
    const int count = std::min(mFrames - mHeldPosition, period.frames - offset);
    for (size_t channel = 0; channel < period.inputs.size(); ++channel)
        std::copy_n(period.inputs[channel] + offset, count, mHeldInputs.planes()[channel] + mHeldPosition);
    for (size_t channel = 0; channel < period.outputs.size(); ++channel)
        std::copy_n(mHeldOutputs.planes()[channel] + mHeldPosition, count, period.outputs[channel] + offset);
    mHeldPosition = (mHeldPosition + count) % mFrames;
    return count;
}

void Reblocker::runCycle(const AudioCycle& period, int offset, std::span<const float* const> inputs,
                         std::span<float* const> outputs)
{
    for (float* plane : outputs)
        std::fill_n(plane, mFrames, 0.f);
    // The division is in floating point: offset 480 at 48000 Hz adds 10 ms.
    const uint64_t time = period.hostNanos + uint64_t(offset / mSampleRate / secondsPerNano);
    mClient.process({inputs, outputs, mFrames, time, mSampleTime});
    mSampleTime += mFrames;
}
