// Everything that a compiled class library consists of lies in the runtime pool and ends together.
#pragma once

// Ends the old library: runs its pending finalizers, empties every rooted handle, and empties both
// pools. Then makes what a compilation starts from: the symbol table, the well-known symbols, the
// special selectors and classes, and the intrinsic classes. The caller holds the language lock.
void resetObjectWorld();
