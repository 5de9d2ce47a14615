/*
 * Keeps the values in one block of `kro_pool_compile`, which `pushls` replaces by a larger one
 * when it is full; `popls` lowers `top` and keeps the block, and `freeLongStack` gives it back.
 */
#include "lang/compiler/source/long_stack.h"

#include "lang/runtime/memory/pools.h"
#include "lang/runtime/post/post.h"

#include <algorithm>

namespace {

constexpr size_t firstCapacity = 32;

void growLongStack(LongStack& stack)
{
    // Grows by half: 32, 48, 72.
    const size_t capacity = stack.capacity ? stack.capacity + stack.capacity / 2 : firstCapacity;
    auto* items = static_cast<intptr_t*>(allocateOrThrow(*kro_pool_compile, capacity * sizeof(intptr_t)));
    if (stack.items) {
        std::copy_n(stack.items, stack.top, items);
        kro_pool_compile->Free(stack.items);
    }
    stack.items = items;
    stack.capacity = capacity;
}

} // namespace

void freeLongStack(LongStack& stack)
{
    if (stack.items)
        kro_pool_compile->Free(stack.items);
    // Back to the empty state, so the stack can be used again and a second call frees nothing.
    stack = {};
}

void pushls(LongStack& stack, intptr_t value)
{
    if (stack.top == stack.capacity)
        growLongStack(stack);
    stack.items[stack.top++] = value;
}

intptr_t popls(LongStack& stack)
{
    if (emptyls(stack)) {
        error("stack empty! (pop)\n");
        return 0;
    }
    return stack.items[--stack.top];
}
