// What the signal code wants to know of the processor, and wants set in it.
#pragma once

#include <cstdint>

namespace server {

bool qz_HasVectorUnit();
// The same, unless the environment variable QZ_NOVEC is set to something other than "0".
bool qz_UseVectorUnit();

// Makes this thread's arithmetic read denormal numbers as zero, so that a fading signal costs no more than
// a loud one.
void qz_SetDenormalFlags();

// Does so for as long as it exists.
class DenormalsAreZero {
public:
    DenormalsAreZero();
    ~DenormalsAreZero();
    DenormalsAreZero(const DenormalsAreZero&) = delete;
    DenormalsAreZero& operator=(const DenormalsAreZero&) = delete;

private:
    uint32_t mSavedMode;
};

} // namespace server
