// Making instances, and reaching their variables by position or by name.
#include "lang/runtime/core_primitives/core_primitives.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

#include <algorithm>

namespace {

// Used when no count is given.
constexpr int defaultCapacity = 8;

int instantiate(const PrimitiveCall& call, bool fill)
{
    KroClass* cls = call.receiver().asClass();
    if (!cls)
        return primWrongType;
    std::optional<int32_t> count;
    // A class that is not indexable ignores the argument. For an indexable one, whatever made the
    // read fail is reported as primIndexNotInteger.
    if (isIndexable(cls) && call.read(count) != primOk)
        return primIndexNotInteger;
    // A negative count becomes 0, so -3 makes an empty object.
    return call.answer(
        instantiateObject(call.globals()->gc, cls, std::max(count.value_or(defaultCapacity), 0), fill, true));
}

// The position that an Integer or a variable's name stands for. An unknown name gives primFailed.
int findVariable(const KroObject* object, kroslot which, int& index)
{
    // Objects without slots, and keys that are neither Integer nor Symbol, are refused before
    // `index` is set.
    if (!object->hasSlots() || !(which.isInt() || which.isSymbol()))
        return primWrongType;
    if (which.isInt())
        index = which.asInt();
    else if (!classFindInstVar(object->classptr, which.asSymbol(), &index))
        return primFailed;
    // Checks positions and looked-up names alike, so primOk means that `index` can be used on this
    // object's slots.
    return index >= 0 && index < object->size ? primOk : primIndexOutOfRange;
}

} // namespace

int basicNew(VMGlobals* g, int numArgsPushed)
{
    return instantiate({g, numArgsPushed}, false);
}

int basicNewClear(VMGlobals* g, int numArgsPushed)
{
    return instantiate({g, numArgsPushed}, true);
}

int basicNewCopyArgsToInstanceVars(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroClass* cls = call.receiver().asClass();
    if (!cls)
        return primWrongType;
    if (isIndexable(cls)) {
        error("CopyArgs : object has no instance variables.\n");
        return primFailed;
    }
    KroObject* object = instantiateObject(g->gc, cls, 0, true, true);
    // numArgsPushed counts the receiver, hence the 1 taken off. With 4 pushed there are 3 values:
    // a class of 2 variables takes the first 2, and one of 5 keeps what instantiateObject put in
    // its last 2.
    std::copy_n(call.argsFrom(1).begin(), std::min(numArgsPushed - 1, object->size), object->slots());
    return call.answer(object);
}

int instVarSize(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    // Null for an indexed object or a receiver that is no object, and both then answer 0 instead
    // of failing.
    const KroObject* object = call.receiver().withFormat(obj_notindexed);
    return call.answer(object ? object->size : 0);
}

int instVarAt(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* object = call.receiver().asObject();
    if (!object)
        return primWrongType;
    int index = 0;
    if (int failure = findVariable(object, call.arg(1), index))
        return failure;
    return call.answer(object->slots()[index]);
}

int instVarPut(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* object = call.receiver().asObject();
    if (!object)
        return primWrongType;
    // Tested before the lookup, so an immutable object gives primImmutable even for an unknown
    // name.
    if (object->isImmutable())
        return primImmutable;
    int index = 0;
    // Only an unknown name gives primFailed, so the branch below can take the argument as a
    // Symbol. It reports success although nothing is stored; a wrong type or a position out of
    // range still fails.
    const int failure = findVariable(object, call.arg(1), index);
    // Stored data may name a variable that its class has since lost, so that is only a warning.
    if (failure == primFailed && object->classptr->instVarNames.isObject()) {
        post("WARNING: %s instVarPut '%s' failed.\n", nameOf(object->classptr), call.arg(1).asSymbol()->name);
        return primOk;
    }
    if (failure)
        return failure;
    // Needs an index that has passed the range check, so it comes after the failure return. A name
    // here means that the slot is the interpreter's, and the write is refused.
    if (const char* name = interpreterSlotName(object->classptr, index)) {
        error("Only the interpreter may change '%s' of %s.\n", name, nameOf(object->classptr));
        return primFailed;
    }
    return call.store(object, index, call.arg(2));
}
