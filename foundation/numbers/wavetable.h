// The wavetable form holds one cycle of N values as N pairs (2a - b, b - a), where b is the value
// after a and the last pair wraps to the first value. An oscillator then interpolates at fraction f
// with one multiply-add: first + (1 + f) * second.
#pragma once

// `src` holds n values and `dst` has room for 2n.
inline void SignalAsWavetable(const float* src, float* dst, long n)
{
    for (long i = 0; i < n; ++i) {
        const float value = src[i];
        const float next = src[i + 1 < n ? i + 1 : 0];
        dst[2 * i] = value * 2 - next;
        dst[2 * i + 1] = next - value;
    }
}

// `src` holds 2n floats and `dst` has room for n.
inline void WavetableAsSignal(const float* src, float* dst, long n)
{
    for (long i = 0; i < n; ++i)
        dst[i] = src[2 * i] + src[2 * i + 1];
}
