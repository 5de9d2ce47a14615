// Moves frames between a buffer and the sound file left open in it, on the driver thread.
#pragma once

#include "server/plugin_api/plugin.h"

namespace units {

// It names no unit, since the unit may be gone before the transfer is made.
struct Transfer {
    enum class Direction { fromFile, toFile };

    Direction direction;
    size_t bufferNumber;
    server::SndBuf seen; // the buffer as the engine saw it: one that has changed since is left alone
    int firstFrame, frameCount;
};

// The engine thread. A transfer for which there is no room is dropped.
void requestTransfer(server::World& world, const Transfer& transfer);

} // namespace units
