#pragma once

namespace units {

// sin(x * pi / 2) for x in -1 to 1, within -120 dB. Unlike a table lookup it vectorises.
inline float quarterSine(float x)
{
    const float square = x * x;
    return x * (1.57079101f + square * (-0.64589285f + square * (0.07943434f + square * -0.00433310f)));
}

} // namespace units
