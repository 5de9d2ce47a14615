// The number with which a text begins, after any white space; 0 when there is none.
#pragma once

#include "foundation/numbers/numeric.h"
#include "foundation/streams/c_locale.h"

#include <cstdlib>

// Decimal, and limited to the range of an Integer.
inline int32_t leadingInteger(const char* text)
{
    using Limits = std::numeric_limits<int32_t>;
    const CLocaleScope locale;
    return int32_t(qz_clip(std::strtol(text, nullptr, 10), Limits::min(), Limits::max()));
}

inline double leadingFloat(const char* text)
{
    const CLocaleScope locale;
    return std::strtod(text, nullptr);
}
