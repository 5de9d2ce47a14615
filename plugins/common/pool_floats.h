#pragma once

#include "server/plugin_api/plugin.h"

namespace units {

// Floats from the real-time pool, not cleared. An exhausted pool throws, which ends the synth.
class PoolFloats {
public:
    PoolFloats(server::World& world, size_t count) : mWorld(world)
    {
        if (count)
            mData = static_cast<float*>(world.mInterfaceTable->rtAlloc(&world, count * sizeof(float)));
    }
    PoolFloats(const PoolFloats&) = delete;
    PoolFloats& operator=(const PoolFloats&) = delete;
    ~PoolFloats()
    {
        if (mData)
            mWorld.mInterfaceTable->rtFree(&mWorld, mData);
    }

    float* data() const { return mData; }
    float& operator[](size_t i) const { return mData[i]; }

private:
    server::World& mWorld;
    float* mData = nullptr;
};

} // namespace units
