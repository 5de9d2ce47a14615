#include "lang/runtime/interpreter/machine/frames.h"

#include "lang/runtime/interpreter/calls/send.h"
#include "lang/runtime/interpreter/interpreter.h"
#include "lang/runtime/interpreter/threads/threads.h"
#include "lang/runtime/objects/creation.h"
#include "lang/runtime/post/post.h"

#include <utility>

namespace {

// The parser's nesting limit keeps the operands of even the longest code below this.
constexpr int maxOperandsOfFrame = 1 << 16;

bool isMethodWithFunctions(const KroFrame* frame)
{
    return homeOf(frame) == frame && needsHeapContext(frame);
}

bool isRelay(const KroFrame* frame)
{
    return frame->ip == kroslot::rawPointer(returnAtOnce) && needsHeapContext(frame);
}

bool isInChain(const KroFrame* first, const KroFrame* wanted)
{
    for (const KroFrame* frame = first; frame; frame = frame->callerFrame()) {
        if (frame == wanted)
            return true;
    }
    return false;
}

// Whether the chain leads to `end` without passing a method, other than `home`, that a `^` may yet need.
bool canBeLeftUpTo(const KroFrame* first, const KroFrame* end, const KroFrame* home)
{
    for (const KroFrame* frame = first; frame != end; frame = frame->callerFrame()) {
        if (!frame || (frame != home && isMethodWithFunctions(frame)))
            return false;
    }
    return true;
}

void sendOutOfContextReturn(VMGlobals* g)
{
    const kroslot slots[] = {g->receiver, kroslot::objectOrNil(g->method), *g->sp};
    spliceIntoStack(g, 0, slots);
    sendMessage(g, getsym("outOfContextReturn"), std::size(slots));
}

} // namespace

void releaseFrames(VMGlobals* g, KroFrame* first, const KroFrame* end)
{
    while (first != end) {
        KroFrame* caller = first->callerFrame();
        releaseFrame(g, first);
        first = caller;
    }
}

void returnFromMethod(VMGlobals* g)
{
    g->tailCall = noTailCall;
    KroFrame* home = homeOf(g->frame);
    if (home->caller.isInt()) {
        releaseFrames(g, std::exchange(g->frame, nullptr), nullptr);
        return;
    }

    KroFrame* destination = home->callerFrame();
    const int answerIndex = answerIndexOf(home);
    while (!isInChain(g->frame, destination)) {
        if (!returnOutOfRoutine(g))
            return sendOutOfContextReturn(g);
    }

    Registers r(g);
    releaseFrames(g, r.frame, destination);
    resumeFrame(r, destination, answerIndex);
    r.save();
}

void returnFromBlock(VMGlobals* g)
{
    Registers r(g);
    if (!returnToCaller(r)) {
        error("return from Function at top of call stack.\n");
        escapeJump();
    }
    r.save();
}

void reserveStackFor(VMGlobals* g, const KroBlock* def)
{
    reserveStack(g, std::min(frames::stackNeedOf(def), maxOperandsOfFrame));
}

// When the frames cannot be left, the call is an ordinary one and the return that follows it does the work.
void frames::leaveHomeForTailCall(VMGlobals* g, int numArgsPushed)
{
    KroFrame* home = homeOf(g->frame);
    KroFrame* homeCaller = home->callerFrame();
    if (!homeCaller)
        return;
    KroFrame* relay = isRelay(homeCaller) ? homeCaller : home;
    if (!canBeLeftUpTo(g->frame, relay, home))
        return;

    releaseFrames(g, g->frame, relay);
    g->gc->Store(home, home->caller, kroslot::object(homeCaller));
    relay->ip = kroslot::rawPointer(returnAtOnce);

    Registers r(g);
    moveSendTo(r, numArgsPushed, answerIndexOf(home), relay);
    r.save();
}

void frames::makeRoomForCall(VMGlobals* g, const KroBlock* def, int callDepth)
{
    if (callDepth > maxCallDepth)
        stackOverflow();
    reserveStackFor(g, def);
}

// The surplus still lies below `g->sp`, so a collection is safe.
void frames::gatherRestArgument(VMGlobals* g, std::span<const kroslot> surplus)
{
    KroObject* rest = newKroArray(g->gc, std::ssize(surplus), 0, true);
    std::ranges::copy(surplus, rest->slots());
    rest->size = static_cast<int>(surplus.size());
    g->gc->Store(g->frame, g->frame->vars()[g->block->raw.numArgs], kroslot::object(rest));
}
