/*
 * Runs the native handler of a method and settles the stack afterwards. Arguments are first padded
 * with defaults or cut to the handler's count, then `callHandler` sets the globals that the
 * handler reads and calls it. On success `numpop` slots are dropped, which leaves the answer in
 * the receiver's slot. On failure the arguments are still there, and `runFallback` enters the
 * method's byte codes with them.
 */
#include "lang/runtime/interpreter/calls/primitive_dispatch.h"

#include "lang/runtime/classes/class.h"
#include "lang/runtime/interpreter/calls/keywords.h"
#include "lang/runtime/interpreter/calls/send.h"
#include "lang/runtime/interpreter/interpreter.h"
#include "lang/runtime/interpreter/machine/registers.h"
#include "lang/runtime/interpreter/machine/stack.h"
#include "lang/runtime/interpreter/primitive_table.h"
#include "lang/runtime/post/post.h"

#include <exception>
#include <utility>

namespace {

const PrimitiveDef& primitiveOf(const KroMethod* method)
{
    return gPrimitiveTable.table[method->raw.specialIndex];
}

int fittedCount(const PrimitiveDef& def, int numPositional)
{
    // With `numArgs` 2 and 5 passed, a `varArgs` handler gets 5 and any other gets 2; with 1
    // passed, both get 2.
    return def.varArgs && numPositional > def.numArgs ? numPositional : def.numArgs;
}

// Called while the exception is being handled.
void reportException(const KroMethod* method)
{
    // Posted only once the exception is known to be no `EscapeJump`, which must pass through
    // unreported.
    const auto postPlace = [method] {
        post("caught exception in primitive %s:%s\n", nameOf(method->ownerClass.asObject<KroClass>()),
             method->name.asSymbol()->name);
    };
    try {
        throw;
    } catch (const EscapeJump&) {
        throw;
    } catch (const std::exception& exception) {
        postPlace();
        error("%s", exception.what());
    } catch (...) {
        postPlace();
    }
}

void runFallback(VMGlobals* g, KroMethod* method, int failure, int numArgsPushed, int numKeyArgsPushed)
{
    g->thread->primitiveIndex = kroslot::integer(method->raw.specialIndex);
    g->thread->primitiveError = kroslot::integer(failure);
    g->failureText = std::move(g->pendingFailureText);
    g->failureThread = g->thread;
    executeMethodWithKeys(g, method, numArgsPushed, numKeyArgsPushed);
}

QZ_INLINE void callHandler(VMGlobals* g, KroMethod* method, int numArgsPushed, int numKeyArgsPushed)
{
    const PrimitiveDef* def = &primitiveOf(method);
    // The default pops all but the receiver's slot. A handler that sends a message sets it to 0
    // instead.
    g->numpop = numArgsPushed - 1;
    g->primitiveIndex = method->raw.specialIndex - def->base;
    g->primitiveMethod = method;
    // Points one below the receiver, so `args[1]` is the receiver. It is taken after the fitting,
    // which may move the stack.
    g->args = g->sp - numArgsPushed;

    const KroFrame* frame = g->frame;
    // Kept as an index because the handler may move the stack, which would leave a pointer stale.
    const ptrdiff_t topIndex = g->sp - stackBottom(g);
    int result;
    try {
        // The keyword handler sits in the table entry after the plain one.
        result = numKeyArgsPushed > 0 ? def[1].keyFn(g, numArgsPushed, numKeyArgsPushed)
                                      : def->fn(g, numArgsPushed);
    } catch (...) {
        reportException(method);
        // The handler has handed its arguments on, so there is nothing left to fall back with.
        if (g->frame != frame)
            escapeJump();
        g->sp = stackBottom(g) + topIndex;
        result = primCaughtException;
    }

    // Codes below `primOk` count as success too.
    if (result <= primOk) [[likely]]
        g->sp -= g->numpop;
    else
        runFallback(g, method, result, numArgsPushed, numKeyArgsPushed);
}

} // namespace

void doPrimitive(VMGlobals* g, KroMethod* method, int numArgsPushed)
{
    const int count = fittedCount(primitiveOf(method), numArgsPushed);
    if (count > numArgsPushed)
        pushDefaults(g, method, numArgsPushed, count);
    else
        g->sp -= numArgsPushed - count;
    callHandler(g, method, count, 0);
}

void doPrimitiveWithKeys(VMGlobals* g, KroMethod* method, int numArgsPushed, int numKeyArgsPushed)
{
    const PrimitiveDef& def = primitiveOf(method);
    if (def.keyArgs && numKeyArgsPushed > 0)
        return callHandler(g, method, numArgsPushed, numKeyArgsPushed);
    const int count = fittedCount(def, positionalCount(numArgsPushed, numKeyArgsPushed));
    // Fitted to the count that `doPrimitive` works out again, so it neither pads nor cuts a second
    // time. A keyword whose position lies beyond that count is dropped.
    placeKeywords(g, method, numArgsPushed, numKeyArgsPushed, count);
    doPrimitive(g, method, count);
}
