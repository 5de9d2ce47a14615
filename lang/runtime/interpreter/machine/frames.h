// Entering and leaving frames.
//
// A frame is a collected object. One that no function can refer to (its definition has no
// `needsHeapContext`) is given back as soon as it is left; any other gets nil as its `caller`, which is
// how a late `^` finds that its method has already answered. The bottom frame's `caller` is Integer 0.
//
// A tail call leaves frames before the callee's is built, so tail recursion runs in constant space. It
// must never change an answer, and a method's functions may still use `^` while its tail call runs. So
// such a method stays in the chain as a relay, which passes on whatever is returned into it. One relay
// serves a whole series of tail calls: a method whose caller is a relay is left, and keeps that `caller`.
#pragma once

#include "lang/runtime/interpreter/argument.h"
#include "lang/runtime/interpreter/machine/registers.h"
#include "lang/runtime/interpreter/machine/stack.h"
#include "lang/runtime/interpreter/opcodes.h"

#include <algorithm>

// The values of `tailCall`.
enum TailCall : int32_t { noTailCall, tailCallFromMethod, tailCallFromFunction };

inline constexpr int maxCallDepth = 1 << 20;

// An `ip` whose next instruction returns the top of the stack from the frame's method.
inline constexpr uint8_t returnAtOnce[] = {opReturn, opReturn};

// The stack index of the receiver of the send that made the frame: its answer goes there.
inline int32_t& answerIndexOf(KroFrame* frame)
{
    return frame->spare;
}

// The number of frames from the bottom of its thread's chain.
inline int32_t& callDepthOf(KroFrame* frame)
{
    return frame->walkIndex;
}

inline KroFrame* homeOf(const KroFrame* frame)
{
    return frame->homeContext.asObject<KroFrame>();
}

inline bool needsHeapContext(const KroFrame* frame)
{
    return frame->method.asObject<KroBlock>()->raw.needsHeapContext;
}

QZ_INLINE void releaseFrame(VMGlobals* g, KroFrame* frame)
{
    const KroMethodRaw& raw = frame->method.asObject<KroBlock>()->raw;
    if (raw.needsHeapContext)
        frame->caller = o_nil;
    else
        g->gc->RetireFrame(frame, raw.numtemps);
}

// Releases `first` and its callers, up to but without `end`, which may be null.
void releaseFrames(VMGlobals* g, KroFrame* first, const KroFrame* end);

// Returns the top of the stack from the running code's home method, however far away that is. Afterwards
// `g->frame` is null when the run is over.
void returnFromMethod(VMGlobals* g);

// Returns the top of the stack from the running function.
void returnFromBlock(VMGlobals* g);

// Makes room on the stack for all that the definition's code can push.
void reserveStackFor(VMGlobals* g, const KroBlock* def);

namespace frames {

// The uncommon steps of entering a frame.
void leaveHomeForTailCall(VMGlobals* g, int numArgsPushed);
void makeRoomForCall(VMGlobals* g, const KroBlock* def, int callDepth);
void gatherRestArgument(VMGlobals* g, std::span<const kroslot> surplus);

// No instruction pushes more slots than it has bytes, but for those that push the frame's arguments.
inline int stackNeedOf(const KroBlock* def)
{
    return def->code.asObject()->size + def->raw.numArgs;
}

QZ_INLINE void adoptHome(VMGlobals* g, KroFrame* home)
{
    g->method = home->method.asObject<KroMethod>();
    g->receiver = home->vars()[0];
}

// Moves a send's slots down to the given index, and makes it a send of `caller`.
QZ_INLINE void moveSendTo(Registers& r, int numArgsPushed, int answerIndex, KroFrame* caller)
{
    const kroslot* from = r.sp + 1 - numArgsPushed;
    kroslot* to = stackBottom(r.g) + answerIndex;
    if (to != from) [[unlikely]]
        r.sp = std::copy_n(from, numArgsPushed, to) - 1;
    r.setFrame(caller);
    r.ip = caller->ip.asRawPointer<const uint8_t>();
}

QZ_INLINE void performTailCall(Registers& r, int numArgsPushed)
{
    KroFrame* frame = r.frame;
    const bool fromMethod = r.g->tailCall == tailCallFromMethod;
    r.g->tailCall = noTailCall;
    if (fromMethod && (homeOf(frame) != frame || needsHeapContext(frame)))
        return r.callOut(leaveHomeForTailCall, numArgsPushed);
    if (KroFrame* caller = frame->callerFrame()) {
        moveSendTo(r, numArgsPushed, answerIndexOf(frame), caller);
        releaseFrame(r.g, frame);
    }
}

QZ_INLINE KroFrame* allocateFrame(KroGC* gc, const KroMethodRaw& raw)
{
    KroFrame* frame = raw.needsHeapContext ? nullptr : gc->ReuseFrame(raw.numtemps);
    if (!frame) {
        frame = gc->NewFrame(raw.frameSize, 0, obj_slot, raw.needsHeapContext);
        frame->size = frameFixedSlots + raw.numtemps;
    }
    return frame;
}

// Makes a frame current that lacks only its contexts and variables. The send's slots stay on the stack.
QZ_INLINE void pushFrame(Registers& r, KroBlock* def, int numArgsPushed)
{
    VMGlobals* g = r.g;
    if (g->tailCall != noTailCall)
        performTailCall(r, numArgsPushed);

    const int stackDepth = static_cast<int>(r.sp + 1 - stackBottom(g));
    const int callDepth = r.frame ? callDepthOf(r.frame) + 1 : 1;
    if (stackDepth + stackNeedOf(def) + stackMargin > stackCapacity(g) || callDepth > maxCallDepth)
        [[unlikely]]
        r.callOut(makeRoomForCall, def, callDepth);

    g->sp = r.sp;
    KroFrame* frame = allocateFrame(g->gc, def->raw);
    frame->method = kroslot::object(def);
    frame->ip = kroslot::rawPointer(nullptr);
    answerIndexOf(frame) = stackDepth - numArgsPushed;
    callDepthOf(frame) = callDepth;
    if (r.frame) [[likely]] {
        r.frame->ip = kroslot::rawPointer(r.ip);
        frame->caller = kroslot::object(r.frame);
    } else {
        frame->caller = o_zero;
    }
    r.setFrame(frame);
    g->block = def;
    r.ip = def->byteCodes() - 1;
}

// Fills the new frame's variables: the arguments, then the definition's defaults.
QZ_INLINE void bindArguments(Registers& r, const KroBlock* def, const kroslot* arguments, int count)
{
    const int numArgs = def->raw.numArgs;
    const int numtemps = def->raw.numtemps;
    kroslot* vars = r.frame->vars();
    int i = 0;
    for (; i < count && i < numArgs; ++i)
        vars[i] = arguments[i];
    for (; i < numtemps; ++i)
        vars[i] = def->prototypeFrame.asObject()->slots()[i];
    if (count > numArgs && def->raw.varArgs) [[unlikely]]
        gatherRestArgument(r.g, {arguments + numArgs, arguments + count});
}

} // namespace frames

// These two take a send's slots off the stack, of which the first `numPositional` are no keyword pairs.
// The slots can still be read above the new top.
QZ_INLINE void enterMethod(Registers& r, KroMethod* method, int numArgsPushed, int numPositional)
{
    frames::pushFrame(r, method, numArgsPushed);
    r.frame->context = r.frame->homeContext = kroslot::object(r.frame);
    r.sp -= numArgsPushed;
    r.g->method = method;
    r.g->receiver = r.sp[1];
    frames::bindArguments(r, method, r.sp + 1, numPositional);
}

QZ_INLINE void enterFunction(Registers& r, const KroClosure* function, int numArgsPushed, int numPositional)
{
    KroBlock* def = function->def.asObject<KroBlock>();
    frames::pushFrame(r, def, numArgsPushed);
    r.frame->context = function->context;
    r.frame->homeContext = function->context.asObject<KroFrame>()->homeContext;
    r.sp -= numArgsPushed;
    frames::adoptHome(r.g, homeOf(r.frame));
    frames::bindArguments(r, def, r.sp + 2, numPositional - 1);
}

// Runs the current frame's code again from its start. Its definition must have no rest argument.
QZ_INLINE void restartFrame(Registers& r, const kroslot* arguments, int count)
{
    const KroBlock* def = r.g->block;
    frames::bindArguments(r, def, arguments, count);
    r.g->gc->GCWriteAll(r.frame);
    r.g->tailCall = noTailCall;
    r.frame->ip = kroslot::rawPointer(nullptr);
    r.ip = def->byteCodes() - 1;
}

// Reflection can make a Function that has no code or no frame. Only code that is as immutable as the
// compiler makes it runs, since any other could have been changed.
QZ_INLINE bool isRunnable(const KroClosure* function)
{
    if (!function->def.isObject() || !function->context.isObject()) [[unlikely]]
        return false;
    const auto* def = function->def.asObject<KroBlock>();
    const KroObject* context = function->context.asObject();
    return (def->classptr == class_fundef || def->classptr == class_method) && def->isImmutable()
           && def->code.isObject() && context->classptr == class_frame && context->obj_format == obj_slot;
}

// Null unless the value is a Function that can be run.
inline const KroClosure* runnableFunction(kroslot value)
{
    const auto* function = Argument(value).asKindOf<KroClosure>(class_func);
    return function && isRunnable(function) ? function : nullptr;
}

// Goes on in `frame`, with the top of the stack as the answer of its send.
QZ_INLINE void resumeFrame(Registers& r, KroFrame* frame, int answerIndex)
{
    const kroslot answer = *r.sp;
    r.sp = stackBottom(r.g) + answerIndex;
    *r.sp = answer;
    r.setFrame(frame);
    r.ip = frame->ip.asRawPointer<const uint8_t>();
    r.g->block = frame->method.asObject<KroBlock>();
    r.g->tailCall = noTailCall;
    frames::adoptHome(r.g, homeOf(frame));
}

// The common return, from the current frame to its caller. False when it has none.
QZ_INLINE bool returnToCaller(Registers& r)
{
    KroFrame* frame = r.frame;
    KroFrame* caller = frame->callerFrame();
    if (!caller) [[unlikely]]
        return false;
    resumeFrame(r, caller, answerIndexOf(frame));
    releaseFrame(r.g, frame);
    return true;
}
