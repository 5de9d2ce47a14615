/*
 * Binds native handlers to indices in one growable array, and answers questions about a primitive
 * that has failed. The calls that bind end in `define`, which checks name and index, enlarges the
 * array if need be, fills the entry and leaves the index in the name's symbol. The highest index
 * bound is shared state from which the next group's base is taken, so groups are bound one after
 * another, after `initPrimitiveTable`. A free entry holds `undefinedPrimitive`, which both marks
 * it as free and is what a call of it runs.
 */
#include "lang/runtime/interpreter/primitive_table.h"

#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/memory/pools.h"
#include "lang/runtime/objects/dumps.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int tableGrowth = 480;

constexpr struct {
    int code;
    const char* text;
} resultTexts[] = {
    {primOk, "No Error"},
    {primReturn, "Return (not an error)."},
    {primBadPrimitive, "Bad Primitive."},
    {primWrongType, "Wrong type."},
    {primIndexNotInteger, "Index not an Integer"},
    {primIndexOutOfRange, "Index out of range."},
    {primImmutable, "Attempted write to immutable object."},
    {primNotIndexable, "Not an indexable object."},
    {primStackOverflow, "Stack overflow."},
    {primOutOfMemory, "Out of memory."},
    {primCannotCallOS,
     "Operation cannot be called from this Process. Try using AppClock instead of SystemClock."},
};

// A code that is not listed, such as `primFailed`, gets the general text.
const char* textOfResult(kroslot code)
{
    for (const auto& result : resultTexts) {
        if (code == kroslot::integer(result.code))
            return result.text;
    }
    return "Failed.";
}

// It keeps every pushed slot, for the method's own code.
PrimitiveDef unboundEntry()
{
    return {.fn = undefinedPrimitive, .name = s_none, .numArgs = 1, .varArgs = 1};
}

int refuseDefinition(const char* reason, const char* name, int index)
{
    error("*** %s ***\n", reason);
    postfl("name: '%s' index: %d\n", name, index);
    return -1;
}

int define(int base, int offset, const PrimitiveEntry& entry)
{
    const int index = base + offset;
    const int lastIndex = entry.keyHandler ? index + 1 : index;
    if (entry.name[0] != '_')
        return refuseDefinition("Primitive Name must begin with an underscore", entry.name, offset);
    if (index < 0)
        return refuseDefinition("Negative Primitive Index", entry.name, index);
    // One step is enough however far ahead the index lies, since growth counts from the index and
    // not from the old size. With 480 entries, a keyword primitive at 479 also needs 480, and the
    // table grows to 479 + 480 = 959.
    if (lastIndex >= gPrimitiveTable.maxSize)
        growPrimitiveTable(index + tableGrowth);
    // Taken only after the growth, which frees the old array.
    PrimitiveDef* def = gPrimitiveTable.table + index;
    if (def->fn != undefinedPrimitive)
        return refuseDefinition("Duplicate Primitive Index", entry.name, index);

    *def = {.fn = entry.handler,
            .name = getsym(entry.name),
            .base = static_cast<uint16_t>(base),
            .numArgs = static_cast<uint8_t>(entry.numArgs),
            .varArgs = entry.varArgs,
            .keyArgs = entry.keyHandler != nullptr};
    if (entry.keyHandler) {
        // `fn` and `keyFn` share their storage, so the copy brings over name, base and counts, and
        // only the handler is then replaced.
        def[1] = def[0];
        def[1].keyFn = entry.keyHandler;
    }
    // The symbol knows only the first of two entries; the keyword one is found as its neighbour.
    def->name->primitiveIndex = index;
    // `definePrimitive` lets a caller bind in any order, and a lower index must not bring the size
    // down.
    gPrimitiveTable.size = std::max(gPrimitiveTable.size, lastIndex);
    return lastIndex;
}

} // namespace

void initPrimitiveTable()
{
    // With a null table the growth has nothing to copy or free, and size 0 makes 1 the first index
    // handed out.
    gPrimitiveTable = {};
    growPrimitiveTable(tableGrowth);
}

// `newMaxSize` must not be below the present `maxSize`, as all the old entries are copied.
void growPrimitiveTable(int newMaxSize)
{
    auto* table =
        static_cast<PrimitiveDef*>(allocateOrThrow(*kro_pool_runtime, newMaxSize * sizeof(PrimitiveDef)));
    // The pool's memory is raw, so every entry is constructed, including gaps and the spare end,
    // which can then be recognised as free.
    std::uninitialized_fill_n(table, newMaxSize, unboundEntry());
    if (gPrimitiveTable.table) {
        std::copy_n(gPrimitiveTable.table, gPrimitiveTable.maxSize, table);
        kro_pool_runtime->Free(gPrimitiveTable.table);
    }
    gPrimitiveTable.table = table;
    gPrimitiveTable.maxSize = newMaxSize;
}

int nextPrimitiveIndex()
{
    return gPrimitiveTable.size + 1;
}

void definePrimitives(std::initializer_list<PrimitiveEntry> group)
{
    const int base = nextPrimitiveIndex();
    int offset = 0;
    for (const PrimitiveEntry& entry : group) {
        define(base, offset, entry);
        // Moves on even when `define` has refused the entry, so that one bad line does not shift
        // those after it.
        offset += entry.keyHandler ? 2 : 1;
    }
}

int definePrimitive(int base, int offset, const char* name, PrimitiveHandler handler, int numArgs,
                    int varArgs)
{
    return define(base, offset, {name, handler, numArgs, varArgs != 0});
}

int definePrimitiveWithKeys(int base, int offset, const char* name, PrimitiveHandler handler,
                            PrimitiveKeyHandler keyHandler, int numArgs, int varArgs)
{
    return define(base, offset, {name, handler, numArgs, varArgs != 0, keyHandler});
}

int getPrimitiveNumArgs(int index)
{
    return gPrimitiveTable.table[index].numArgs;
}

KroSymbol* getPrimitiveName(int index)
{
    return gPrimitiveTable.table[index].name;
}

// The first number posted is the offset within the group, not the index in the table.
int undefinedPrimitive(VMGlobals* g, int numArgsPushed)
{
    error("A primitive was not bound. %d %d\n", g->primitiveIndex, gPrimitiveTable.size);
    dumpObject(g->primitiveMethod);
    return primFailed;
}

int prPrimitiveError(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(g->thread->primitiveError);
}

int prPrimitiveErrorString(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    // The detailed text belongs to the thread that failed. If another thread asks, or there is no
    // text, the answer comes from the asking thread's own result code.
    if (g->failureThread == g->thread && g->failureText && !g->failureText->empty())
        return call.answer(std::string_view(*g->failureText));
    return call.answer(textOfResult(g->thread->primitiveError));
}

int prPrimName(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroThread* thread = call.receiver().asKindOf<KroThread>(class_thread);
    if (!thread)
        return primWrongType;
    // A value that is no integer becomes -1 and so answers `s_none`. The size is itself a bound
    // index, hence the `<=` below: with a size of 103, index 103 is looked up and 104 is not.
    const int index = Argument(thread->primitiveIndex).asInteger().value_or(-1);
    return call.answer(index >= 0 && index <= gPrimitiveTable.size ? getPrimitiveName(index) : s_none);
}
