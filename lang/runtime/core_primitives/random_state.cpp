// Copies the state of a thread's random generator out and in, so that a sequence can be replayed.
#include "foundation/numbers/rgen.h"
#include "lang/runtime/core_primitives/core_primitives.h"
#include "lang/runtime/interpreter/primitive_call.h"

#include <algorithm>

namespace {

constexpr int stateWords = sizeof(RGen) / sizeof(int32_t);

// Null unless the slot holds an Int32Array that is long enough.
int32_t* stateIn(kroslot slot)
{
    KroObject* array = Argument(slot).withFormat(obj_int32);
    return array && array->size >= stateWords ? array->data<int32_t>() : nullptr;
}

int32_t* stateOfThread(const Argument& value)
{
    const KroThread* thread = value.asKindOf<KroThread>(class_thread);
    return thread ? stateIn(thread->randData) : nullptr;
}

} // namespace

int prThreadGetRandData(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const int32_t* state = stateOfThread(call.receiver());
    if (!state)
        return primWrongType;
    KroObject* copy = newKroInt32Array(g->gc, stateWords, 0, false);
    std::copy_n(state, stateWords, copy->data<int32_t>());
    copy->size = stateWords;
    return call.answer(copy);
}

int prThreadSetRandData(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    int32_t* state = stateOfThread(call.receiver());
    const int32_t* saved = stateIn(call.arg(1));
    if (!state || !saved)
        return primWrongType;
    std::copy_n(saved, stateWords, state);
    return primOk;
}
