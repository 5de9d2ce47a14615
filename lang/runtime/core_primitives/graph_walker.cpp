/*
 * Walks an object graph with a stack of cursors in place of recursion. `visit` lists, numbers and
 * marks an object, and pushes a cursor if it has slots; `walk` takes the next slot from the top
 * cursor and hands its value to `visit`, until no cursor is left. The destructor finds the marks
 * to clear through the same list.
 */
#include "lang/runtime/core_primitives/graph_walker.h"

#include "lang/runtime/core_primitives/function_defs.h"

#include <functional>
#include <memory>

namespace {

bool isCompileContext(const KroObject* object, int slot)
{
    constexpr int contextSlot = 1;
    return slot == contextSlot && isClosedFunction(object);
}

} // namespace

void* InlineFirstMemory::do_allocate(size_t bytes, size_t alignment)
{
    void* next = mNext;
    size_t room = size_t(mSpace.data() + mSpace.size() - mNext);
    if (std::align(alignment, bytes, next, room)) {
        mNext = static_cast<std::byte*>(next) + bytes;
        return next;
    }
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
}

// What came from the space of its own stays taken until the walker ends.
void InlineFirstMemory::do_deallocate(void* pointer, size_t bytes, size_t alignment)
{
    // The pointer may belong to another allocation, where only std::less promises a consistent
    // order.
    const std::less<const void*> before;
    if (before(pointer, mSpace.data()) || !before(pointer, mSpace.data() + mSpace.size()))
        std::pmr::new_delete_resource()->deallocate(pointer, bytes, alignment);
}

GraphWalker::GraphWalker()
{
    // With pointers of 8 bytes the space is 1024 bytes: these two lists take 256 and 512, which
    // leaves 256 for a caller's table.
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
        // Popped before the last slot is visited, so a chain linked through last slots does not
        // deepen the stack. `object` and `slot` are copies, since the visit may push and move the
        // cursors.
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
    // An empty object must not be pushed: `walk` would read a slot that it does not have.
    if (object->hasSlots() && object->size > 0)
        mPath.push_back({object, 0});
}
