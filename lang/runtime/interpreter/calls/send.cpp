/*
 * Sends messages on behalf of native code. Plain sends go through `dispatchSend`; keyword sends
 * look the method up first, because its kind decides whether the pairs can be handed on, must be
 * placed by position or can be dropped. A failed lookup ends in `doesNotUnderstandWithKeys`, which
 * tries a function stored for that one object before the class's own handler. The stack is
 * rewritten in place at each stage, so counts must be adjusted together with `sp`.
 */
#include "lang/runtime/interpreter/calls/send.h"

#include "lang/runtime/core_primitives/identity_dictionary.h"
#include "lang/runtime/interpreter/calls/functions.h"
#include "lang/runtime/interpreter/machine/dispatch.h"
#include "lang/runtime/objects/dumps.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <array>

namespace {

// The class variable that maps objects to their own methods, by selector; -1 without one.
int cvxUniqueMethods = -1;

KroClass* classOfReceiver(const VMGlobals* g, int numArgsPushed)
{
    return classOfSlot(g->sp[1 - numArgsPushed]);
}

void sendPlain(VMGlobals* g, KroClass* cls, KroSymbol* selector, int numArgsPushed)
{
    // Dispatch works on this copy of the machine state, so it is loaded from `g` after any stack
    // rewriting and saved before anyone else reads `g`.
    Registers r(g);
    dispatchSend(r, cls, selector, numArgsPushed);
    r.save();
    // A tail-call mark belongs to a single send, so it must not survive into the next one.
    g->tailCall = noTailCall;
}

bool usesItsArgumentsByPosition(const KroMethod* method)
{
    // The range test depends on the order of `MethodKind`: kinds placed between `Redirect` and
    // `ForwardToClassVar` are treated as reading their arguments.
    const MethodKind kind = method->raw.methType;
    return kind == MethodKind::ReturnArgument
           || (kind >= MethodKind::Redirect && kind <= MethodKind::ForwardToClassVar);
}

// Byte code and primitives take keywords themselves; for every other kind the send is made a plain one.
void sendWithKeys(VMGlobals* g, KroClass* cls, KroSymbol* selector, int numArgsPushed, int numKeyArgsPushed)
{
    if (numKeyArgsPushed == 0)
        return sendPlain(g, cls, selector, numArgsPushed);

    // `cls` is null for a super send from a class without a superclass; that counts as not
    // understood.
    KroMethod* method = cls ? findMethod(cls, selector) : nullptr;
    if (!method) {
        doesNotUnderstandWithKeys(g, selector, numArgsPushed, numKeyArgsPushed);
    } else if (method->raw.methType == MethodKind::ByteCode) {
        executeMethodWithKeys(g, method, numArgsPushed, numKeyArgsPushed);
    } else if (method->raw.methType == MethodKind::Primitive) {
        doPrimitiveWithKeys(g, method, numArgsPushed, numKeyArgsPushed);
    } else if (usesItsArgumentsByPosition(method)) {
        sendPlain(g, cls, selector, keywordFixStack(g, method, numArgsPushed, numKeyArgsPushed));
    } else {
        // These kinds do not read the arguments by position, so the pairs are cut off without
        // matching or warning.
        g->sp -= 2 * numKeyArgsPushed;
        sendPlain(g, cls, selector, positionalCount(numArgsPushed, numKeyArgsPushed));
    }
    g->tailCall = noTailCall;
}

// Nil unless `dictionary` is an IdentityDictionary that itself holds the key.
kroslot ownValueAt(kroslot dictionary, kroslot key)
{
    const KroObject* object = identDictOrNull(dictionary);
    const KroObject* pairs = object ? pairTableOf(object) : nullptr;
    if (!pairs)
        return o_nil;
    const int index = arrayAtIdentityHashInPairs(pairs, key);
    // The search may stop at a free pair, whose key is nil. That means the key is absent, just as
    // a negative index does.
    return index >= 0 && !pairs->slots()[index].isNil() ? pairs->slots()[index + 1] : o_nil;
}

kroslot uniqueMethodOf(const VMGlobals* g, kroslot receiver, const KroSymbol* selector)
{
    if (cvxUniqueMethods < 0)
        return o_nil;
    // Two lookups in a row: the receiver finds a dictionary of its methods, and the selector finds
    // the function in it. A miss in the first gives nil, which the second turns into nil again.
    return ownValueAt(ownValueAt(g->classvars->slots()[cvxUniqueMethods], receiver),
                      kroslot::symbol(selector));
}

// The receiver and the refused value are the top two slots.
void sendImmutableError(VMGlobals* g, const char* path)
{
    post("%s\n", path);
    dumpObjectSlot(g->sp[-1]);
    dumpObjectSlot(g->sp[0]);
    sendMessage(g, getsym("immutableError"), 2);
}

} // namespace

void sendMessage(VMGlobals* g, KroSymbol* selector, int numArgsPushed)
{
    sendPlain(g, classOfReceiver(g, numArgsPushed), selector, numArgsPushed);
}

void sendMessageWithKeys(VMGlobals* g, KroSymbol* selector, int numArgsPushed, int numKeyArgsPushed)
{
    sendWithKeys(g, classOfReceiver(g, numArgsPushed), selector, numArgsPushed, numKeyArgsPushed);
}

void sendSuperMessage(VMGlobals* g, KroSymbol* selector, int numArgsPushed)
{
    sendPlain(g, superclassOfOwner(g->method), selector, numArgsPushed);
}

void sendSuperMessageWithKeys(VMGlobals* g, KroSymbol* selector, int numArgsPushed, int numKeyArgsPushed)
{
    sendWithKeys(g, superclassOfOwner(g->method), selector, numArgsPushed, numKeyArgsPushed);
}

void executeMethod(VMGlobals* g, KroMethod* method, int numArgsPushed)
{
    executeMethodWithKeys(g, method, numArgsPushed, 0);
}

void executeMethodWithKeys(VMGlobals* g, KroMethod* method, int numArgsPushed, int numKeyArgsPushed)
{
    Registers r(g);
    enterMethod(r, method, numArgsPushed, positionalCount(numArgsPushed, numKeyArgsPushed));
    r.save();
    if (numKeyArgsPushed > 0)
        bindFrameKeywords(g, numArgsPushed, numKeyArgsPushed);
}

void doesNotUnderstand(VMGlobals* g, KroSymbol* selector, int numArgsPushed)
{
    doesNotUnderstandWithKeys(g, selector, numArgsPushed, 0);
}

void doesNotUnderstandWithKeys(VMGlobals* g, KroSymbol* selector, int numArgsPushed, int numKeyArgsPushed)
{
    // Slots above the receiver, which is also how far below the top it lies.
    const int receiverPosition = numArgsPushed - 1;
    const kroslot receiver = g->sp[-receiverPosition];
    KroMethod* handler = findMethod(classOfSlot(receiver), s_nocomprendo);
    // The handler is run through its byte codes, so one without a code object is as useless as
    // none.
    if (!handler || !handler->code.isObject()) {
        error("Message '%s' not understood, and %s has no doesNotUnderstand method.\n", selector->name,
              nameOf(classOfSlot(receiver)));
        escapeJump();
    }

    // A class that overrides `doesNotUnderstand` gets the message itself, and unique methods are
    // not consulted for it.
    const bool isObjectsHandler = handler->ownerClass == kroslot::object(class_object);
    const kroslot uniqueMethod = isObjectsHandler ? uniqueMethodOf(g, receiver, selector) : o_nil;
    if (runnableFunction(uniqueMethod)) {
        // The function goes under the receiver, which becomes its first argument: receiver, 3
        // turns into function, receiver, 3. The result can be ignored because `runnableFunction`
        // has already accepted the function.
        spliceIntoStack(g, receiverPosition, std::array{uniqueMethod, receiver});
        blockValueWithKeys(g, numArgsPushed + 1, numKeyArgsPushed);
    } else {
        // The selector becomes the handler's first argument: receiver, 3 turns into receiver,
        // `\foo`, 3.
        spliceIntoStack(g, receiverPosition, std::array{receiver, kroslot::symbol(selector)});
        executeMethodWithKeys(g, handler, numArgsPushed + 1, numKeyArgsPushed);
    }
}

void initUniqueMethods()
{
    KroClass* definingClass = nullptr;
    // Until this has run, `uniqueMethodOf` answers nil for everything.
    cvxUniqueMethods = classVarOffset("Object", "uniqueMethods", &definingClass);
}

void StoreToImmutableA(VMGlobals* g)
{
    // The answer stays on the stack even where the store would have popped, so the frame needs new room.
    reserveStackFor(g, g->block);
    // Slips the running method's receiver under the refused value, which gives the two slots that
    // `sendImmutableError` expects.
    spliceIntoStack(g, 0, std::array{g->receiver, *g->sp});
    sendImmutableError(g, "StoreToImmutableA");
}

void StoreToImmutableB(VMGlobals* g, int numArgsPushed)
{
    // A setter call is brought to exactly receiver and value: a missing value becomes nil, and of
    // 4 slots the upper 2 are dropped.
    if (numArgsPushed < 2)
        *++g->sp = o_nil;
    else
        g->sp -= numArgsPushed - 2;
    sendImmutableError(g, "StoreToImmutableB");
}
