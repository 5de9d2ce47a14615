// Language values as OSC. A message is an address followed by its arguments; a bundle is a time followed
// by Arrays that are messages. An Array among the arguments travels as a blob that holds a packet of its
// own. The caller holds the language lock.
#pragma once

#include "foundation/osc/osc_writer.h"
#include "lang/runtime/objects/slot.h"

// While set, Floats go out as 64-bit numbers.
inline bool gUseDoubles = false;

// The clock on which a bundle's time is a number of seconds.
enum class BundleClock { osc, elapsed };

// Both answer primOk, or primFailed when there are no slots, when the packet overflows or when Arrays
// nest too deeply. A failed packet must not be used.
int makeSynthMsgWithTags(OscWriter& packet, std::span<const kroslot> slots);
int makeSynthBundle(OscWriter& packet, std::span<const kroslot> slots, BundleClock clock);
