/*
 * Allocates the samples of buffers and runs the stages that the buffer commands share. `Init`
 * keeps the buffer number and leaves the other arguments to the subclass. `Stage2` passes the
 * mirror record to the subclass's `Work`, which can call `Allocate` or `Fail`, and keeps a copy of
 * the result. `Stage3` publishes that copy and `Stage4` frees what it replaced. Mirror and engine
 * share the same samples, so old ones must not be freed before `Stage3` has run.
 */
#include "server/sequenced/buffer_command.h"

#include "foundation/streams/string_buffer.h"
#include "server/commands/replies.h"
#include "server/sequenced/handlers.h"

#include <bit>

namespace server {
namespace {

// Samples are made resident, so that the audio thread meets no page fault. A huge buffer is not: touching
// it could take more memory than the machine has.
float* NewSamples(size_t count)
{
    constexpr size_t kMaxResidentBytes = 256 << 20;
    const size_t bytes = count * sizeof(float);
    // `Stage4` frees samples of either origin with `std::free`, so any other way to allocate them
    // must allow that.
    return static_cast<float*>(bytes <= kMaxResidentBytes ? AllocResident(bytes)
                                                          : zalloc(count, sizeof(float)));
}

} // namespace

int bufAlloc(SndBuf* buffer, int channels, int frames, double sampleRate)
{
    // Multiplied in 64 bits: 2 channels of 1,500,000,000 frames are 3,000,000,000 samples, which
    // 32 bits would turn negative. A refusal leaves the record untouched.
    const int64_t samples = int64_t{channels} * frames;
    if (channels <= 0 || frames <= 0 || samples > INT32_MAX)
        return errFailed;
    float* data = NewSamples(samples);
    if (!data)
        return errFailed;

    buffer->data = data;
    buffer->channels = channels;
    buffer->frames = frames;
    buffer->samples = static_cast<int32_t>(samples);
    // The largest power of two that fits, less one, so that an index masked with it stays inside:
    // 1000 samples give 511, and 1024 give 1023.
    buffer->mask = static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(samples)) - 1);
    buffer->mask1 = buffer->mask - 1;
    SndBuf_SetSampleRate(buffer, sampleRate);
    return errNone;
}

void SndBuf_SetSampleRate(SndBuf* buffer, double sampleRate)
{
    buffer->sampleRate = sampleRate;
    buffer->sampleDuration = 1 / sampleRate;
}

// Fields not listed become zero, the data pointer among them, so the caller must have kept that
// pointer if the samples are to be freed.
void SndBuf_Init(SndBuf* buffer)
{
    *buffer = {.sampleRate = buffer->sampleRate,
               .sampleDuration = buffer->sampleDuration,
               .soundFile = buffer->soundFile};
}

int BufferCommand::Init(qz_msg_iter& msg)
{
    if (mWorld->mBufferCount == 0)
        return errFailed;
    mBufferNumber = msg.geti();
    return InitArguments(msg);
}

bool BufferCommand::Fail(const char* format, ...)
{
    QZ_StringBuffer text;
    va_list arguments;
    va_start(arguments, format);
    text.vappendf(format, arguments);
    va_end(arguments);
    text.append('\0');

    SendFailure(&mReplyAddress, Name(), text.data());
    qzprintf("%s", text.data());
    return false;
}

bool BufferCommand::Allocate(SndBuf& mirror, int channels, int64_t frames, double sampleRate)
{
    if (channels == 0 || frames == 0)
        return true;
    // Units index samples with 32 bits, so more would wrap the buffer's size.
    const int64_t samples = int64_t{channels} * frames;
    // Negative sizes pass by here and are refused by `bufAlloc`, with the general message below.
    if (channels > 0 && frames > 0 && samples > INT32_MAX)
        return Fail("%lld frames of %d channels are %lld samples, more than the %d that a buffer can hold.\n",
                    static_cast<long long>(frames), channels, static_cast<long long>(samples), INT32_MAX);
    if (bufAlloc(&mirror, channels, static_cast<int>(frames), sampleRate) == errNone)
        return true;
    return Fail("Could not allocate %lld frames of %d channels.\n", static_cast<long long>(frames), channels);
}

bool BufferCommand::Stage2()
{
    SndBuf& mirror = mWorld->mSndBufsDriverSide[World_BufferIndex(mWorld, mBufferNumber)];
    // Taken before `Work`, which may overwrite the pointer. If it comes back unchanged, the
    // samples are still in use and nothing is freed.
    float* const oldData = mirror.data;
    if (!Work(mirror))
        return false;
    mResult = mirror;
    mResult.soundFile = nullptr; // the mirror alone owns it
    if (mirror.data != oldData)
        mReplacedData = oldData;
    return true;
}

bool BufferCommand::Stage3()
{
    if (ChangesBuffer()) {
        const size_t index = World_BufferIndex(mWorld, mBufferNumber);
        mWorld->mSndBufs[index] = mResult;
        mWorld->mSndBufChangeCounts[index].mChangeCount.fetch_add(1, std::memory_order_relaxed);
    }
    // After the record is published, so that the completion message finds the new buffer.
    PerformCompletion();
    return true;
}

void BufferCommand::Stage4()
{
    // Null when the samples were kept, which `std::free` ignores.
    std::free(mReplacedData);
    SendDoneWithIntValue(Name(), mBufferNumber);
}

} // namespace server
