// Copies of one object, or of some of its elements. A copy is always collected and writable.
#include "lang/runtime/core_primitives/core_primitives.h"
#include "lang/runtime/interpreter/primitive_call.h"

#include <algorithm>
#include <cstring>

namespace {

// The interpreter frees stacks and frames by hand, so a second owner of them would dangle. A copy of a
// definition would be code that the compiler has not made, and that the language could change.
bool canBeCopied(const KroObject* object)
{
    return !isKindOf(object, class_thread) && !isKindOf(object, class_frame)
           && !isKindOf(object, class_fundef);
}

// Part of an instance would lack variables that its methods use.
int checkSliceable(const Argument& receiver)
{
    if (!receiver.asObject())
        return primWrongType;
    return receiver.asIndexable() && canBeCopied(receiver.asObject()) ? primOk : primNotIndexable;
}

// Evenly spaced positions.
struct Stride {
    int64_t first = 0, step = 1, count = 0;

    // Those that lie in 0 .. size - 1.
    Stride inside(int64_t size) const
    {
        const int64_t distance = std::abs(step);
        const int64_t fromNearEnd = step > 0 ? first : size - 1 - first;
        if (fromNearEnd >= size)
            return {};
        const int64_t skipped = fromNearEnd < 0 ? (distance - 1 - fromNearEnd) / distance : 0;
        const int64_t reached = std::min(count, (size - 1 - fromNearEnd) / distance + 1);
        return {first + skipped * step, step, std::max<int64_t>(reached - skipped, 0)};
    }
};

bool isIntegerOrNil(kroslot slot)
{
    return slot.isInt() || slot.isNil();
}

// Reads `first, second .. last`, each of which may be nil.
int readStride(const PrimitiveCall& call, int size, Stride& stride)
{
    if (!isIntegerOrNil(call.arg(1)) || !isIntegerOrNil(call.arg(3)))
        return primWrongType;
    const int64_t first = call.arg(1).asInteger().value_or(0);
    const int64_t last = call.arg(3).asInteger().value_or(size - 1);
    if (call.arg(3).isNil() ? first >= size : call.arg(1).isNil() && last < 0)
        return primOk;
    if (!isIntegerOrNil(call.arg(2)))
        return primWrongType;
    const std::optional<int32_t> second = call.arg(2).asInteger();
    const int64_t step = second ? *second - first : first < last ? 1 : -1;
    if (step == 0)
        return primFailed;
    stride = Stride{first, step, (last - first) / step + 1}.inside(size);
    return primOk;
}

KroObject* gather(KroGC* gc, const KroObject* source, const Stride& stride)
{
    KroObject* copy = newEmptyArray(gc, source->classptr, source->obj_format, stride.count,
                                    source->obj_flags & ~objConstant, true);
    const int bytes = source->elementSize();
    for (int64_t i = 0; i < stride.count; ++i)
        std::memcpy(copy->data<char>() + i * bytes,
                    source->data<char>() + (stride.first + i * stride.step) * bytes, bytes);
    copy->size = int(stride.count);
    return copy;
}

} // namespace

int prObjectShallowCopy(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* object = call.receiver().asObject();
    return object && canBeCopied(object) ? call.answer(copyObject(g->gc, object, true)) : primOk;
}

int prObjectCopyImmutable(VMGlobals* g, int numArgsPushed)
{
    const KroObject* object = PrimitiveCall(g, numArgsPushed).receiver().asObject();
    return object && object->isImmutable() ? prObjectShallowCopy(g, numArgsPushed) : primOk;
}

int prObjectCopyRange(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const std::optional<int32_t> first = call.arg(1).asInteger(), last = call.arg(2).asInteger();
    if (!first || !last)
        return primWrongType;
    if (int failure = checkSliceable(call.receiver()))
        return failure;
    return call.answer(copyObjectRange(g->gc, call.receiver().asObject(), *first, *last, true));
}

int prObjectCopySeries(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    if (int failure = checkSliceable(call.receiver()))
        return failure;
    const KroObject* source = call.receiver().asObject();
    Stride stride;
    if (int failure = readStride(call, source->size, stride))
        return failure;
    return call.answer(gather(g->gc, source, stride));
}
