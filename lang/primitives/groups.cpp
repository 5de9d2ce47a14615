/*
 * Hands the runtime pointers to the functions that register each group of primitives, so that it
 * can call them at a compilation through its hooks.
 */
#include "lang/primitives/groups.h"

#include "lang/primitives/signal/sine_tables.h"
#include "lang/runtime/interpreter/hooks.h"

void installPrimitiveHooks()
{
    gRuntimeHooks.initSignalPrimitives = initSignalPrimitives;
    gRuntimeHooks.initArrayPrimitives = initArrayPrimitives;
    gRuntimeHooks.initSymbolPrimitives = initSymbolPrimitives;
    gRuntimeHooks.initArchiverPrimitives = initArchiverPrimitives;
    gRuntimeHooks.initBitPrimitives = initBitPrimitives;
    gRuntimeHooks.initCharPrimitives = initCharPrimitives;
    gRuntimeHooks.initFilePrimitives = initFilePrimitives;
    gRuntimeHooks.initPlatformPrimitives = initPlatformPrimitives;
    gRuntimeHooks.initStringPrimitives = initStringPrimitives;
    gRuntimeHooks.initUStringPrimitives = initUStringPrimitives;
    gRuntimeHooks.initListPrimitives = initListPrimitives;
    gRuntimeHooks.initUnixPrimitives = initUnixPrimitives;
    gRuntimeHooks.initAssocPutPrimitive = initAssocPutPrimitive;
    // Unlike the hooks above, this one registers no primitives: it allocates and fills sine
    // tables, so the runtime pool must exist when it runs.
    gRuntimeHooks.signal_init_globs = signal_init_globs;
}
