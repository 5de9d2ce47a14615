// The sine tables that the units share. They are filled when the program loads.
#pragma once

#include <numbers>

namespace server {

inline constexpr int kSineSize = 8192;
// Turns radians into an index.
inline constexpr double kSinePhaseScale = kSineSize / (2 * std::numbers::pi);

// One cycle, and its first value again.
extern float gSine[kSineSize + 1];
// The reciprocals of those; near the sine's zeros, a huge number that marks them as useless.
extern float gInvSine[kSineSize + 1];
// The cycle in wavetable form.
extern float gSineWavetable[2 * kSineSize];

} // namespace server
