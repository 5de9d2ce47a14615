#include "lang/runtime/core_primitives/graph_walker.h"

#include "lang/runtime/core_primitives/function_defs.h"

namespace {

bool isCompileContext(const KroObject* object, int slot)
{
    constexpr int contextSlot = 1;
    return slot == contextSlot && isClosedFunction(object);
}

} // namespace

GraphWalker::GraphWalker()
{
    mObjects.reserve(inlineCapacity);
    mPath.reserve(inlineCapacity);
}

GraphWalker::~GraphWalker()
{
    for (KroObject* object : mObjects)
        object->obj_flags &= ~objVisited;
}

void GraphWalker::walk(kroslot root, Filter includes)
{
    visit(root, includes);
    while (!mPath.empty()) {
        const KroObject* object = mPath.back().object;
        const int slot = mPath.back().slot++;
        if (slot == object->size - 1)
            mPath.pop_back();
        if (!isCompileContext(object, slot))
            visit(object->slots()[slot], includes);
    }
}

void GraphWalker::visit(kroslot value, Filter includes)
{
    KroObject* object = value.objectOrNull();
    if (!object || isNumbered(object) || !includes(object))
        return;
    // Listed before it is marked, so that a failed allocation leaves no mark behind.
    mObjects.push_back(object);
    object->obj_flags |= objVisited;
    object->walkIndex = int(mObjects.size()) - 1;
    if (object->hasSlots() && object->size > 0)
        mPath.push_back({object, 0});
}
