// Questions that any value answers: its class, its identity, what it understands and what it holds.
#include "lang/runtime/classes/method_table.h"
#include "lang/runtime/core_primitives/core_primitives.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/objects/hash.h"

namespace {

// An object that has slots is searched in place. Any other has its elements read one at a time
// into a slot by getIndexedSlot, so the comparison is between slots either way. Size 0 holds
// nothing.
bool holds(const KroObject* object, kroslot value)
{
    if (object->hasSlots())
        return std::ranges::find(object->elements(), value) != object->elements().end();
    for (int i = 0; i < object->size; ++i) {
        kroslot element;
        getIndexedSlot(object, &element, i);
        if (element == value)
            return true;
    }
    return false;
}

} // namespace

int objectClass(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    return call.answer(classOfSlot(call.receiver()));
}

int objectHash(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    return call.answer(calcHash(call.receiver()));
}

int objectIdentical(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    // Compares the slots themselves and sends no message, so an equality that a class defines for
    // itself plays no part.
    return call.answer(call.receiver().slot() == call.arg(1).slot());
}

int objectNotIdentical(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    return call.answer(call.receiver().slot() != call.arg(1).slot());
}

int objectIsKindOf(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroClass* cls = call.arg(1).asClass();
    // asClass also turns down an instance of Class whose name does not lead back to it, so that
    // argument gives primWrongType rather than false.
    return cls ? call.answer(classIsKindOf(classOfSlot(call.receiver()), cls)) : primWrongType;
}

int objectIsMemberOf(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* cls = call.arg(1).asObject();
    // Unlike in objectIsKindOf, any object will do as the argument: one that is not the receiver's
    // class answers false, and only a value that is no object gives primWrongType.
    return cls ? call.answer(classOfSlot(call.receiver()) == cls) : primWrongType;
}

// Takes a selector, or an Array of selectors that must all be understood.
int prObjectRespondsTo(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* array = call.arg(1).asArray();
    // Without an Array, the arguments themselves are the list. The first selector not understood
    // ends the loop, so a non-Symbol after it goes unnoticed, while one before it gives
    // primWrongType. An empty Array answers true.
    for (const kroslot selector : array ? array->elements() : call.argsFrom(1)) {
        if (!selector.isSymbol())
            return primWrongType;
        if (!respondsTo(call.receiver(), selector.asSymbol()))
            return call.answer(false);
    }
    return call.answer(true);
}

int prObjectPointsTo(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* object = call.receiver().asObject();
    return call.answer(object && holds(object, call.arg(1)));
}

int prObjectIsMutable(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* object = call.receiver().asObject();
    // A value that is no object, such as an Integer, answers false here but true in
    // prObjectIsPermanent.
    return call.answer(object && !object->isImmutable());
}

int prObjectIsPermanent(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* object = call.receiver().asObject();
    return call.answer(!object || object->isPermanent());
}

int prAllClasses(VMGlobals* g, int numArgsPushed)
{
    KroObject* classes = newKroArray(g->gc, gNumClasses, 0, true);
    for (const KroClass* cls = gClassList; cls; cls = nextClass(cls))
        objAddIndexedObject(classes, cls);
    return PrimitiveCall(g, numArgsPushed).answer(classes);
}

bool IsSimpleLiteralSlot(kroslot slot)
{
    // An object passes only when it is permanent; any other value passes unless it is a raw
    // pointer.
    return slot.isObject() ? slot.asObject()->isPermanent() : !slot.isRawPointer();
}
