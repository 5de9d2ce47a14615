// A primitive's view of its call. The receiver and the arguments lie on the stack, where the collector
// sees them; the answer replaces the receiver, so it is given last. A primitive that gives none answers
// its receiver, and one that fails must leave them all in place for its method's own code.
//
//     int prRepeat(VMGlobals* g, int numArgsPushed)
//     {
//         PrimitiveCall call(g, numArgsPushed);
//         std::string_view text;
//         int count;
//         if (int failure = call.readAll(text, count))
//             return failure;
//         return call.answer(repeat(text, count));
//     }
#pragma once

#include "lang/runtime/interpreter/argument.h"
#include "lang/runtime/interpreter/primitive_table.h"
#include "lang/runtime/interpreter/to_slot.h"

// Fails, with a text that the language's error gives in place of the code's own ("Failed.").
inline int failPrimitive(VMGlobals* g, std::string text)
{
    g->pendingFailureText = std::make_unique<std::string>(std::move(text));
    return primFailed;
}

class PrimitiveCall {
public:
    PrimitiveCall(VMGlobals* g, int numArgsPushed)
        : mGlobals(g), mSlots(g->sp + 1 - numArgsPushed), mCount(numArgsPushed)
    {
    }

    VMGlobals* globals() const { return mGlobals; }

    // Position 0 is the receiver and 1 the first argument; `count` includes the receiver.
    int count() const { return mCount; }
    Argument receiver() const { return mSlots[0]; }
    Argument arg(int position) const { return mSlots[position]; }
    std::span<kroslot> argsFrom(int position) const { return {mSlots + position, mSlots + mCount}; }

    // These read consecutive positions into variables, by their types (see `Argument::read`), and
    // answer primOk or primWrongType. `read` starts at the first argument, `readAll` at the receiver.
    template <class... Variables>
    int readFrom(int position, Variables&... variables) const
    {
        return (arg(position++).read(variables) && ...) ? primOk : primWrongType;
    }
    template <class... Variables>
    int read(Variables&... variables) const
    {
        return readFrom(1, variables...);
    }
    template <class... Variables>
    int readAll(Variables&... variables) const
    {
        return readFrom(0, variables...);
    }

    // Takes whatever `toSlot` does, and returns primOk.
    template <class Value>
    int answer(const Value& value) const
    {
        mSlots[0] = toSlot(mGlobals, value);
        // A loop may allocate nothing but these Strings, so they too must move the collector on.
        if constexpr (std::convertible_to<const Value&, std::string_view>)
            mGlobals->gc->CollectIfDue();
        return primOk;
    }
    int answerNil() const { return answer(o_nil); }

    int fail(std::string text) const { return failPrimitive(mGlobals, std::move(text)); }

    // Stores into one of an object's slots, with the write barrier. Answers primOk, or the code that
    // says why the object cannot take the value.
    template <class Value>
    int store(KroObject* object, int index, const Value& value) const
    {
        if (!object->hasSlots())
            return primWrongType;
        if (object->isImmutable())
            return primImmutable;
        if (index < 0 || index >= object->size)
            return primIndexOutOfRange;
        mGlobals->gc->Store(object, object->slots()[index], toSlot(mGlobals, value));
        return primOk;
    }

private:
    VMGlobals* mGlobals;
    kroslot* mSlots;
    int mCount;
};
