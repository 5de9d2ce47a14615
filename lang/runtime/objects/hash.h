// The identity hash. Its exact values fix the order in which identity collections iterate.
#pragma once

#include "foundation/numbers/integer_hash.h"
#include "lang/runtime/objects/slot.h"
#include "lang/runtime/symbols/symbol.h"

// Nil and the booleans need constants of their own, since their value words are all 0.
inline uint32_t calcHash(kroslot slot)
{
    if (slot.isInt())
        return mixBits(slot.valueWord());
    if (slot.isSymbol())
        return static_cast<uint32_t>(slot.asSymbol()->hash);
    switch (slot.tag()) {
    case tagNil:
        return 0xA5A5A5A5;
    case tagFalse:
        return 0x55AA55AA;
    case tagTrue:
        return 0x69696969;
    case tagChar:
        return mixBits(static_cast<uint8_t>(slot.asChar()));
    // Both halves count: 1.0 and 2.0 have the same low word, 0.
    case tagFloat:
        return mixBits(mixBits(slot.tagWord()) + slot.valueWord());
    // Objects and raw pointers hash by the low half of their address, which stays valid because
    // objects never move.
    default:
        return mixBits(slot.valueWord());
    }
}
