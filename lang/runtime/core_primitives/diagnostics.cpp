// Dumps of the interpreter, the collector and the pool, and the switches of the compiler and the runtime.
#include "foundation/memory/alloc_pool.h"
#include "lang/runtime/core_primitives/core_primitives.h"
#include "lang/runtime/interpreter/backtrace.h"
#include "lang/runtime/interpreter/calls/keywords.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/objects/dumps.h"
#include "lang/runtime/settings.h"

#include <algorithm>

namespace {

// Clips a byte count to the largest value that an Integer holds. The comparison is made in size_t
// before the cast, so 3221225472 bytes come out as 2147483647, where a bare cast would give a
// negative number.
int32_t clipToInteger(size_t numBytes)
{
    return int32_t(std::min<size_t>(numBytes, std::numeric_limits<int32_t>::max()));
}

} // namespace

int objectDump(VMGlobals* g, int numArgsPushed)
{
    dumpObjectSlot(PrimitiveCall(g, numArgsPushed).receiver());
    return primOk;
}

int prPostClassTree(VMGlobals* g, int numArgsPushed)
{
    // Null for a receiver that is no class, which ends the primitive before anything is posted.
    const KroClass* cls = PrimitiveCall(g, numArgsPushed).receiver().asClass();
    if (!cls)
        return primWrongType;
    postClassTree(cls, 0);
    return primOk;
}

int prDumpBackTrace(VMGlobals* g, int)
{
    DumpBackTrace(g);
    return primOk;
}

int prDumpDetailedBackTrace(VMGlobals* g, int)
{
    DumpDetailedBackTrace(g);
    return primOk;
}

int prDumpStack(VMGlobals* g, int)
{
    DumpStack(g, g->sp);
    return primOk;
}

int prStackDepth(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(g->gc->StackDepth());
}

int prTotalFree(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(clipToInteger(g->allocPool->TotalFree()));
}

int prLargestFreeBlock(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(clipToInteger(g->allocPool->LargestFreeChunk()));
}

int dumpGCinfo(VMGlobals* g, int)
{
    g->gc->DumpInfo();
    return primOk;
}

int dumpGCdumpGrey(VMGlobals* g, int)
{
    g->gc->DumpGrey();
    return primOk;
}

int dumpGCdumpSet(VMGlobals* g, int numArgsPushed)
{
    // The number comes from the pushed arguments. A result code other than zero from the read goes
    // straight back to the caller, and nothing is dumped.
    int set = 0;
    if (int failure = PrimitiveCall(g, numArgsPushed).read(set))
        return failure;
    // Sets are numbered from 0 to numSets - 1, so numSets itself is already out of range.
    if (set < 0 || set >= KroGC::numSets)
        return primIndexOutOfRange;
    g->gc->DumpSet(set);
    return primOk;
}

int prGCSanity(VMGlobals* g, int)
{
    // The result code is primOk whatever the check finds.
    g->gc->SanityCheck();
    return primOk;
}

int prGetTailCallOptimize(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(gGenerateTailCallByteCodes);
}

int prSetTailCallOptimize(VMGlobals* g, int numArgsPushed)
{
    // Reads straight into the compiler's switch, so the code that the read gives is also the
    // primitive's own.
    return PrimitiveCall(g, numArgsPushed).read(gGenerateTailCallByteCodes);
}

int prKeywordError(VMGlobals* g, int numArgsPushed)
{
    // The switch follows the receiver here, not an argument. There is no wrong type: a receiver
    // that is not true, nil included, turns it off.
    gKeywordError = PrimitiveCall(g, numArgsPushed).receiver().isTrue();
    return primOk;
}

int prCanCallOS(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(g->canCallOS);
}

int prDoNothing(VMGlobals*, int)
{
    return primOk;
}
