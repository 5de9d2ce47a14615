// Buffer generators that write one cycle of a sum of harmonics. Their arguments are the amplitudes.
#pragma once

#include "server/plugin_api/plugin.h"

namespace units {

void generateHarmonics(server::World* world, server::SndBuf* buffer, qz_msg_iter* amplitudes);

// The same cycle in the wavetable form, which takes two samples for each value.
void generateWavetable(server::World* world, server::SndBuf* buffer, qz_msg_iter* amplitudes);

} // namespace units
