// Language text on its way into the C library, where a NUL would silently end it.
#pragma once

#include "foundation/files/paths.h"

#include <string_view>

inline bool holdsNul(std::string_view text)
{
    return text.find('\0') != text.npos;
}

inline bool isUsablePath(std::string_view path)
{
    return path.size() < kMaxPathSize && !holdsNul(path);
}
