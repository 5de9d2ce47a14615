// Units look their buffer up in every block: between two blocks it may be replaced or freed.
#pragma once

#include "plugins/common/ports.h"

namespace units {

// Every unit that uses a buffer has its number as the first input.
constexpr int bufferInput = 0;

// Null unless that input names a buffer with samples.
inline SndBuf* findBuffer(const Ports& ports)
{
    const int64_t number = ports.index(bufferInput, ports.world().mBufferCount);
    SndBuf* buffer = number < 0 ? nullptr : &ports.world().mSndBufs[number];
    return buffer && buffer->data && buffer->frames > 0 ? buffer : nullptr;
}

inline SndBuf* findBuffer(const Ports& ports, int channels)
{
    SndBuf* buffer = findBuffer(ports);
    return buffer && buffer->channels == channels ? buffer : nullptr;
}

inline float* frameAt(const SndBuf& buffer, int frame)
{
    return buffer.data + ptrdiff_t(frame) * buffer.channels;
}

// Stores sample i of the inputs that follow the buffer's number.
inline void storeFrame(const Ports& ports, int i, const SndBuf& buffer, int frame)
{
    for (int channel = 0; channel < buffer.channels; ++channel)
        frameAt(buffer, frame)[channel] = ports.input(bufferInput + 1 + channel)[i];
}

} // namespace units
