// Hash tables inside ordinary Arrays, keyed by identity, with linear probing. In a flat table each slot is
// a key; in a pair table each key is followed by its value. A nil key marks a free place. The compiler
// lays out switch tables with the same probe that the interpreter reads them with.
#pragma once

#include "lang/runtime/objects/hash.h"
#include "lang/runtime/objects/object.h"

inline constexpr int flatTableFull = -1;
inline constexpr int pairTableFull = -2;

// Where a probe for the hash starts, among `places` places.
inline uint32_t homePlace(uint32_t hash, uint32_t places)
{
    // Nearly every table has a power-of-two size, which spares a division.
    return (places & (places - 1)) == 0 ? hash & (places - 1) : hash % places;
}

// The index of the key, or of the free place where it would go; `-stride` when there is neither.
template <int stride>
int probeIdentityTable(const KroObject* array, kroslot key, uint32_t hash)
{
    const uint32_t places = uint32_t(array->size) / stride;
    if (places == 0)
        return -stride;
    uint32_t place = homePlace(hash, places);
    for (uint32_t tried = 0; tried < places; ++tried) {
        const kroslot found = array->slots()[place * stride];
        if (found == key || found.isNil())
            return int(place * stride);
        if (++place == places)
            place = 0;
    }
    return -stride;
}

inline int arrayAtIdentityHash(const KroObject* array, kroslot key)
{
    return probeIdentityTable<1>(array, key, calcHash(key));
}

inline int arrayAtIdentityHashInPairsWithHash(const KroObject* array, kroslot key, uint32_t hash)
{
    return probeIdentityTable<2>(array, key, hash);
}

inline int arrayAtIdentityHashInPairs(const KroObject* array, kroslot key)
{
    return arrayAtIdentityHashInPairsWithHash(array, key, calcHash(key));
}
