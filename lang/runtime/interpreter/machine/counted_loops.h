// The instructions that the loop methods of numbers and collections consist of. Such a method is an
// optional set-up, a test that calls the loop's function, and a step that leads back to the test. Each
// loop keeps its state in its method's frame, whose variables one of the structs below names.
#pragma once

#include "lang/runtime/interpreter/machine/frames.h"
#include "lang/runtime/objects/elements.h"

// What the interpreter does after one of these instructions.
enum class LoopAction {
    Proceed,  // the next instruction
    Test,     // the test again
    Call,     // sends `value` to the three slots pushed
    CallPair, // the same with four
    Finish,   // returns `this`
    Fail,     // returns the answer of `primitiveFailed`
};

namespace loops {

struct DoVars {
    kroslot receiver, function, index, count; // `count` only in a reverse loop
};

struct ForVars {
    kroslot first, last, function, value, count, step;
};

// Those of `forBy`, and of `forSeries`, which has its first two arguments the other way round.
struct ForByVars {
    kroslot first, last, step, function, value, count;
};

struct SeriesVars {
    kroslot first, step, last, function, value, count;
};

struct PairsVars {
    kroslot receiver, array, function, index, count;
};

// These check the arguments, and post what is wrong with them.
LoopAction setUpFor(ForVars& vars);
LoopAction setUpForBy(ForByVars& vars);
LoopAction setUpSeries(SeriesVars& vars);
LoopAction refusePairs();

template <class Vars>
QZ_INLINE Vars& varsOf(KroFrame* loop)
{
    return *reinterpret_cast<Vars*>(loop->vars());
}

QZ_INLINE void addTo(kroslot& counter, int amount)
{
    counter = kroslot::integer(static_cast<int32_t>(int64_t{counter.asInt()} + amount));
}

QZ_INLINE void addToFloat(kroslot& counter, double amount)
{
    counter = kroslot::computedFloat(counter.asNumber() + amount);
}

QZ_INLINE LoopAction callIf(Registers& r, bool condition, kroslot function, kroslot value, kroslot count)
{
    if (!condition)
        return LoopAction::Finish;
    r.push(function);
    r.push(value);
    r.push(count);
    return LoopAction::Call;
}

QZ_INLINE LoopAction callWithElement(Registers& r, const DoVars& vars, kroslot count)
{
    const KroObject* array = vars.receiver.asObject();
    const int index = vars.index.asInt();
    if (index < 0 || index >= array->size)
        return LoopAction::Finish;
    kroslot element;
    if (array->obj_format == obj_slot) [[likely]]
        element = array->slots()[index];
    else
        getIndexedSlot(array, &element, index);
    return callIf(r, true, vars.function, element, count);
}

QZ_INLINE LoopAction callWithNextPair(Registers& r, PairsVars& vars)
{
    const KroObject* array = vars.array.objectOrNull();
    if (!array || array->classptr != class_array)
        return refusePairs();
    int index = vars.index.asInt();
    while (index + 1 < array->size && array->slots()[index].isNil())
        index += 2;
    vars.index = kroslot::integer(index);
    if (index + 1 >= array->size)
        return LoopAction::Finish;
    r.push(vars.function);
    r.push(array->slots()[index]);
    r.push(array->slots()[index + 1]);
    r.push(vars.count);
    addTo(vars.count, 1);
    return LoopAction::CallPair;
}

template <class Vars>
QZ_INLINE LoopAction testRange(Registers& r, const Vars& vars)
{
    bool inRange;
    if (vars.step.isInt()) [[likely]] {
        const int32_t value = vars.value.asInt();
        inRange = vars.step.asInt() >= 0 ? value <= vars.last.asInt() : value >= vars.last.asInt();
    } else {
        const double step = vars.step.asFloat();
        const double value = vars.value.asNumber();
        inRange = (step >= 0 && value <= vars.last.asNumber()) || (step < 0 && value >= vars.last.asNumber());
    }
    return callIf(r, inRange, vars.function, vars.value, vars.count);
}

// An Integer range ends rather than wrap. Its step is a Float when it is too wide for an Integer.
template <class Vars>
QZ_INLINE LoopAction stepRange(Vars& vars)
{
    addTo(vars.count, 1);
    if (!vars.value.isInt()) {
        addToFloat(vars.value, vars.step.asFloat());
        return LoopAction::Test;
    }
    const int64_t step = vars.step.isInt() ? vars.step.asInt() : static_cast<int64_t>(vars.step.asFloat());
    const int64_t next = vars.value.asInt() + step;
    vars.value = kroslot::integer(static_cast<int32_t>(next));
    return next == vars.value.asInt() ? LoopAction::Test : LoopAction::Finish;
}

} // namespace loops

// Does nothing for a number that is no loop instruction. A step leaves the last call's answer on the stack.
QZ_INLINE LoopAction runLoopInstruction(Registers& r, KroFrame* loop, int controlOp)
{
    using namespace loops;
    DoVars& vars = varsOf<DoVars>(loop);
    switch (controlOp) {
    case ctlIntDoTest:
        return callIf(r, vars.index.asInt() < vars.receiver.asInt(), vars.function, vars.index, vars.index);
    case ctlArrayDoTest:
        return callWithElement(r, vars, vars.index);
    case ctlDoStep:
        addTo(vars.index, 1);
        return LoopAction::Test;

    case ctlIntReverseDoSetUp:
        vars.index = kroslot::integer(std::max(vars.receiver.asInt(), 0) - 1);
        return LoopAction::Proceed;
    case ctlIntReverseDoTest:
        return callIf(r, vars.index.asInt() >= 0, vars.function, vars.index, vars.count);
    case ctlArrayReverseDoSetUp:
        vars.index = kroslot::integer(vars.receiver.asObject()->size - 1);
        return LoopAction::Proceed;
    case ctlArrayReverseDoTest: // the function may have shrunk the array
        vars.index = kroslot::integer(std::min(vars.index.asInt(), vars.receiver.asObject()->size - 1));
        return callWithElement(r, vars, vars.count);
    case ctlReverseDoStep:
        addTo(vars.index, -1);
        addTo(vars.count, 1);
        return LoopAction::Test;

    case ctlFloatDoTest:
        return callIf(r, vars.receiver.asFloat() > vars.index.asFloat() + 0.5, vars.function, vars.index,
                      vars.index);
    case ctlFloatDoStep:
        addToFloat(vars.index, 1);
        return LoopAction::Test;
    case ctlFloatReverseDoSetUp:
        vars.index = kroslot::computedFloat(vars.receiver.asFloat() - 1);
        return LoopAction::Proceed;
    case ctlFloatReverseDoTest:
        return callIf(r, vars.index.asFloat() + 0.5 >= 0, vars.function, vars.index, vars.count);
    case ctlFloatReverseDoStep:
        addToFloat(vars.index, -1);
        addToFloat(vars.count, 1);
        return LoopAction::Test;

    case ctlForSetUp:
        return setUpFor(varsOf<ForVars>(loop));
    case ctlForTest:
        return testRange(r, varsOf<ForVars>(loop));
    case ctlForStep:
        return stepRange(varsOf<ForVars>(loop));
    case ctlForBySetUp:
        return setUpForBy(varsOf<ForByVars>(loop));
    case ctlForByTest:
        return testRange(r, varsOf<ForByVars>(loop));
    case ctlForByStep:
        return stepRange(varsOf<ForByVars>(loop));
    case ctlSeriesSetUp:
        return setUpSeries(varsOf<SeriesVars>(loop));
    case ctlSeriesTest:
        return testRange(r, varsOf<SeriesVars>(loop));
    case ctlSeriesStep:
        return stepRange(varsOf<SeriesVars>(loop));

    case ctlPairsDoTest:
        return callWithNextPair(r, varsOf<PairsVars>(loop));
    case ctlPairsDoStep:
        addTo(varsOf<PairsVars>(loop).index, 2);
        return LoopAction::Test;
    default:
        return LoopAction::Proceed;
    }
}

// A loop calls the same function again and again. When nothing else can refer to that function's frame,
// one frame serves all the passes: its return steps the loop and starts the function over.

// Just after a loop has entered its function.
QZ_INLINE void keepFrameForAllPasses(Registers& r)
{
    const KroMethodRaw& raw = r.g->block->raw;
    if (!raw.needsHeapContext && !raw.varArgs)
        r.frame->obj_flags = objLoopBody;
}

// In place of the return of such a frame. Anything but `Proceed` is for the loop's own frame to carry out.
QZ_INLINE LoopAction startNextPass(Registers& r)
{
    KroFrame* loop = r.frame->caller.asObject<KroFrame>();
    const uint8_t* test = loop->ip.asRawPointer<const uint8_t>();
    kroslot* function = stackBottom(r.g) + answerIndexOf(r.frame);
    r.sp = function - 1;

    LoopAction action = runLoopInstruction(r, loop, test[controlLength]);
    if (action == LoopAction::Test) [[likely]]
        action = runLoopInstruction(r, loop, *test);
    if (action != LoopAction::Call && action != LoopAction::CallPair) [[unlikely]] {
        r.push(o_nil);
        returnToCaller(r);
        r.pop();
        return action;
    }

    restartFrame(r, function + 1, action == LoopAction::Call ? 2 : 3);
    r.sp = function - 1;
    return LoopAction::Proceed;
}
