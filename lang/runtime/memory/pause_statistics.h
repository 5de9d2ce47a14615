// Statistics of the collector's pauses. Reading the clock would slow every slice, so the collector
// keeps none itself: whoever measures a pause records it here.
#pragma once

#include "lang/runtime/memory/gc.h"

// One pause, with the collector's counters before and after it and the budget that it spent.
void recordPause(double seconds, const GCCounters& before, const GCCounters& after, int64_t numToScan);

// Posts the statistics, then restarts the counts and times. The maxima of work are kept.
void reportPause();
