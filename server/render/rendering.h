// Synthesis without an audio device: performs a command file as fast as it can, into a sound file. The
// sound ends with the block that holds the last bundle's time.
#pragma once

namespace server {

struct World;
struct WorldOptions;

// The world must have been made with `mRealTime` off, and is freed however this ends. A failure throws
// std::runtime_error, after the frames computed so far have been written.
void World_NonRealTimeSynthesis(World* world, const WorldOptions* options);

} // namespace server
