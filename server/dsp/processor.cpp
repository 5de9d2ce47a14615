/*
 * Switches the processor's handling of denormal floats, which can be very slow to compute with,
 * and tells whether vector code may be used. The mode belongs to the calling thread, so each
 * thread that wants it must set it.
 */
#include "server/dsp/processor.h"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <xmmintrin.h>
#elif defined(__aarch64__)
#include <fpu_control.h>
#else
#error "only x86-64 and ARM64 are supported"
#endif

namespace server {
namespace {

#if defined(__x86_64__)

constexpr uint32_t kDenormalsAreZeroBit = 1 << 6;

uint32_t FloatMode()
{
    return _mm_getcsr();
}

void SetFloatMode(uint32_t mode)
{
    _mm_setcsr(mode);
}

#else

constexpr uint32_t kDenormalsAreZeroBit = 1 << 24;

uint32_t FloatMode()
{
    fpu_control_t mode;
    _FPU_GETCW(mode);
    return mode;
}

void SetFloatMode(uint32_t mode)
{
    _FPU_SETCW(mode);
}

#endif

} // namespace

bool qz_HasVectorUnit()
{
    return true; // every processor of both families has one
}

bool qz_UseVectorUnit()
{
    const char* refusal = std::getenv("QZ_NOVEC");
    // Unset or exactly "0" allows vector code; any other value, such as "1", refuses it.
    return qz_HasVectorUnit() && (!refusal || std::strcmp(refusal, "0") == 0);
}

void qz_SetDenormalFlags()
{
    SetFloatMode(FloatMode() | kDenormalsAreZeroBit);
}

DenormalsAreZero::DenormalsAreZero() : mSavedMode(FloatMode())
{
    qz_SetDenormalFlags();
}

DenormalsAreZero::~DenormalsAreZero()
{
    // Restores the whole saved mode, so nested objects leave the flag set until the outermost one
    // ends.
    SetFloatMode(mSavedMode);
}

} // namespace server
