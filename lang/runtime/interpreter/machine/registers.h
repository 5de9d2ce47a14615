// The registers that nearly every instruction touches, held in locals. The functions that take them are
// always inlined, so that the byte-code loop and the native sends share one definition of each step and
// the compiler can still keep them in machine registers.
#pragma once

#include "lang/runtime/memory/gc.h"

#define QZ_INLINE [[gnu::always_inline]] inline

// Hides from the compiler where a pointer came from. It then keeps that one value in a register, instead
// of the older one beside it or a recipe for it.
template <class Pointer>
QZ_INLINE Pointer pinned(Pointer pointer)
{
    asm("" : "+r"(pointer));
    return pointer;
}

struct Registers {
    VMGlobals* const g;
    kroslot* sp;
    const uint8_t* ip;
    KroFrame* frame; // always equal to `g->frame`

    QZ_INLINE explicit Registers(VMGlobals* globals) : g(globals) { load(); }

    QZ_INLINE void save() const
    {
        g->sp = sp;
        g->ip = ip;
    }
    QZ_INLINE void load()
    {
        sp = g->sp;
        ip = g->ip;
        frame = g->frame;
    }
    // Calls a function that takes the globals first, and may move the stack or run another frame.
    template <class Function, class... Arguments>
    QZ_INLINE void callOut(Function function, Arguments... arguments)
    {
        save();
        function(g, arguments...);
        load();
    }

    QZ_INLINE void setFrame(KroFrame* newFrame) { g->frame = frame = newFrame; }

    QZ_INLINE void push(kroslot value) { *(sp = pinned(sp + 1)) = value; }
    QZ_INLINE kroslot pop() { return *sp--; }

    // The opcode being run, until its first operand is fetched.
    QZ_INLINE int opcode() const { return *ip; }
    QZ_INLINE int fetch() { return *(ip = pinned(ip + 1)); }
    template <int numBytes>
    QZ_INLINE uint32_t fetchUnsigned()
    {
        uint32_t value = 0;
        for (int i = 1; i <= numBytes; ++i)
            value = value << 8 | ip[i];
        ip += numBytes;
        return value;
    }
    template <int numBytes>
    QZ_INLINE int32_t fetchSigned()
    {
        constexpr int missingBits = 32 - 8 * numBytes;
        return static_cast<int32_t>(fetchUnsigned<numBytes>() << missingBits) >> missingBits;
    }
};
