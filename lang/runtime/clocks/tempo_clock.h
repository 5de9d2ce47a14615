// The native side of a TempoClock object. The list of these owns each one, from its creation until its
// thread has been joined.
#pragma once

#include "lang/runtime/clocks/clock.h"
#include "lang/runtime/memory/native_object.h"

class TempoClock : public Clock, public NativeObject {
public:
    // Under the language lock. Null, after a message, when its thread cannot be started.
    static TempoClock* create(VMGlobals* g, KroObject* langObject, KroObject* queue, const TempoMap& map);

    // Under the language lock, also from one of its own tasks. No wrapper finds the clock after this.
    void Stop();

    using Clock::Clock;
};
