// Memory for the audio thread, whose pages are resident before it first touches them.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace server {

// A zero-filled block that starts on a cache line; release it with `free`. Null when there is no memory.
void* AllocResident(size_t bytes);

// An area for the real-time pool; release it with `free`. A large one lies on huge pages where the system
// grants them: the engine walks every synth in every block, and on small pages a tree of thousands of them
// misses the TLB at nearly every step. The resident form is zero-filled. Null when there is no memory.
void* AllocPoolArea(size_t bytes);
void* AllocResidentPoolArea(size_t bytes);

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};
using SampleMemory = std::unique_ptr<float[], FreeDeleter>;

// Throws when there is no memory.
SampleMemory NewSampleMemory(size_t samples);

// `count` zero-filled elements from the system allocator. Null for no bytes or no memory.
void* zalloc(size_t count, size_t size);

} // namespace server
