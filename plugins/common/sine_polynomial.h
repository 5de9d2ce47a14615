#pragma once

namespace units {

// sin(x * pi / 2) for x in -1 to 1, within -120 dB. Unlike a table lookup it vectorises.
inline float quarterSine(float x)
{
    const float square = x * x;
    // Two halves that do not wait for each other.
    const float lowTerms = x * (1.57079101f - 0.64589285f * square);
    return lowTerms + square * square * (x * (0.07943434f - 0.00433310f * square));
}

} // namespace units
