// The number by which the language knows a device: positive, and the same for one name in every run.
#pragma once

#include <cstdint>
#include <string_view>

// The FNV-1a hash. Users keep these numbers in their code, so it must never change.
constexpr int32_t stableId(std::string_view name)
{
    constexpr uint32_t offsetBasis = 2166136261, prime = 16777619;
    uint32_t hash = offsetBasis;
    for (const char c : name)
        hash = (hash ^ uint8_t(c)) * prime;
    return int32_t(hash % INT32_MAX + 1);
}
