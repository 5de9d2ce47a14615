// The head of every record that the server finds by name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace server {

inline constexpr size_t kMaxNameLength = 31;

struct QZ_NamedObj {
    int32_t mName[8]; // the characters, then zeros to the end
    int32_t mHash;

    const char* Name() const { return reinterpret_cast<const char*>(mName); }
};

} // namespace server
