// Decides which wire each output and input of a definition uses, and which block of the world's wire memory
// carries each audio-rate output. A block is used again as soon as its last reader has run, so a definition
// needs only as many as its widest point.
#pragma once

namespace server {

struct GraphDef;
struct World;

// Throws std::runtime_error when a running world has too few wire buffers. One that has not started yet
// will be given enough.
void DoBufferColoring(World* world, GraphDef* def);

} // namespace server
