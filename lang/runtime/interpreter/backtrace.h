// The interpreter's state as text for the post window. A back trace shows at most 16 frames.
#pragma once

#include "lang/runtime/vm_globals.h"

void DumpBackTrace(VMGlobals* g);
void DumpDetailedBackTrace(VMGlobals* g);
void DumpSimpleBackTrace(VMGlobals* g);

// Posts `top` and the 64 slots below it.
void DumpStack(VMGlobals* g, const kroslot* top);
