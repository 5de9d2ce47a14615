/*
 * Tears down the old library's objects and builds the starting state for a new one, in the same
 * global VM record.
 */
#include "lang/runtime/objects/object_world.h"

#include "lang/runtime/classes/method_table.h"
#include "lang/runtime/memory/gc.h"
#include "lang/runtime/memory/pools.h"
#include "lang/runtime/memory/rooted.h"
#include "lang/runtime/symbols/special_selectors.h"
#include "lang/runtime/symbols/symbol_table.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <new>

namespace {

constexpr int initialSymbolTableSize = 8192;

void discardOldWorld(VMGlobals* g)
{
    // Finalizers run while the objects and pools they may use still exist.
    if (g->gc)
        g->gc->FinalizeAll();
    // Of the old globals only canCallOS is carried over.
    Rooted::emptyAll();
    *g = VMGlobals{.canCallOS = g->canCallOS};
    gRowTable = nullptr;
    // The compile pool's areas are blocks of the runtime pool, so it goes first.
    kro_pool_compile->FreeAll();
    kro_pool_runtime->FreeAllInternal();
}

} // namespace

void resetObjectWorld()
{
    VMGlobals* g = gMainVMGlobals;
    discardOldWorld(g);
    g->allocPool = kro_pool_runtime;
    // The table is built inside the pool, so emptying the pool ends it without a delete.
    g->symbolTable = new (allocateOrThrow(*kro_pool_runtime, sizeof(SymbolTable)))
        SymbolTable(kro_pool_runtime, initialSymbolTableSize);
    initSymbols();
    initSpecialSelectors();
    initSpecialClasses();
    initClasses();
}
