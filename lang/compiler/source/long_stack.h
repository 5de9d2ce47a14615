// A growable stack of pointer-wide values in the compile pool, for the lexer's open brackets and the
// parser's open generators.
#pragma once

#include <cstddef>
#include <cstdint>

struct LongStack {
    intptr_t* items = nullptr;
    size_t top = 0;
    size_t capacity = 0;
};

void freeLongStack(LongStack& stack);
void pushls(LongStack& stack, intptr_t value);
// An empty stack is reported and answers 0.
intptr_t popls(LongStack& stack);

inline bool emptyls(const LongStack& stack)
{
    return stack.top == 0;
}
