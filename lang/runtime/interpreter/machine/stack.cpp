#include "lang/runtime/interpreter/machine/stack.h"

#include "lang/runtime/interpreter/interpreter.h"
#include "lang/runtime/objects/creation.h"
#include "lang/runtime/post/post.h"

#include <algorithm>
#include <cstring>

void reallocStack(VMGlobals* g, int newSize, int depth)
{
    KroObject* oldStack = g->gc->Stack();
    KroObject* newStack = newKroArray(g->gc, newSize, stackFlags, false);
    std::copy_n(oldStack->slots(), depth, newStack->slots());
    oldStack->size = 0;
    g->gc->SetStack(newStack);
    g->sp = newStack->slots() + depth - 1;
}

void reserveStack(VMGlobals* g, int64_t numSlots)
{
    const int depth = g->gc->StackDepth();
    const int64_t needed = depth + numSlots + stackMargin;
    if (needed <= stackCapacity(g))
        return;
    if (needed > maxStackSize)
        stackOverflow();
    reallocStack(g, static_cast<int>(needed), depth);
}

void spliceIntoStack(VMGlobals* g, int position, std::span<const kroslot> values)
{
    const int count = static_cast<int>(values.size());
    reserveStack(g, count);
    kroslot* place = g->sp - position;
    std::memmove(place + count, place + 1, position * sizeof(kroslot));
    std::ranges::copy(values, place);
    g->sp += count - 1;
}

void stackOverflow()
{
    error("Stack overflow.\n");
    ++gNumStackOverflows;
    escapeJump();
}
