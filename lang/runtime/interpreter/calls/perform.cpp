/*
 * Turns a perform into the send it describes. The selector is taken from the slot above the
 * receiver, or from the head of a message array, and that slot is replaced by the message's
 * remaining elements, so the stack looks like an ordinary send. The `Send` pointer carries the one
 * difference between the plain and the super variants. Arguments are tested before the splice, so
 * a refusal leaves them in place for the method's fallback code.
 */
#include "lang/runtime/interpreter/calls/perform.h"

#include "lang/runtime/interpreter/calls/functions.h"
#include "lang/runtime/interpreter/machine/dispatch.h"
#include "lang/runtime/objects/dumps.h"
#include "lang/runtime/post/post.h"

namespace {

using Send = void (*)(VMGlobals* g, KroSymbol* selector, int numArgsPushed, int numKeyArgsPushed);

// Answers the failure code itself, so that a caller can report and fail in one return.
int refuseValue(const char* text, kroslot value)
{
    error("%s", text);
    dumpObjectSlot(value);
    return primWrongType;
}

int refuseSelector()
{
    error("Selector not a Symbol :\n");
    return primWrongType;
}

int refuseBrokenList(kroslot list)
{
    return refuseValue("List array not an Array.\n", list);
}

// A primitive may perform another, without a frame in between: `perform(\perform, \perform, ...)`.
class NestingGuard {
public:
    NestingGuard()
    {
        // Tested before the count is raised, so a guard that is refused leaves `sDepth` as it was;
        // its destructor would not run to lower it.
        if (sDepth >= maxDepth)
            stackOverflow();
        ++sDepth;
    }
    ~NestingGuard() { --sDepth; }

private:
    static constexpr int maxDepth = 256;
    static inline int sDepth = 0;
};

// Puts `leadingArguments` in the place of the first argument, and sends.
int sendInstead(VMGlobals* g, Send send, KroSymbol* selector, std::span<const kroslot> leadingArguments,
                int numArgsPushed, int numKeyArgsPushed)
{
    const NestingGuard guard;
    // The slot at `numArgsPushed - 2` below the top holds the selector or message. For receiver,
    // `\foo`, 1, 2 the count goes from 4 to 3; with the message `[\foo, 7]` in that slot it stays
    // 4, as 7 takes its place.
    spliceIntoStack(g, numArgsPushed - 2, leadingArguments);
    send(g, selector, numArgsPushed - 1 + static_cast<int>(leadingArguments.size()), numKeyArgsPushed);
    // The send has already put its answer in the receiver's slot or entered a frame that will, so
    // nothing may be popped.
    g->numpop = 0;
    return primOk;
}

int perform(VMGlobals* g, Send send, int numArgsPushed, int numKeyArgsPushed)
{
    // Receiver and selector must both be positional. Otherwise the slot above the receiver could
    // be a keyword's name, which is a Symbol and would be sent.
    const bool hasSelector = positionalCount(numArgsPushed, numKeyArgsPushed) >= 2;
    const kroslot selector = hasSelector ? g->sp[2 - numArgsPushed] : o_nil;
    if (selector.isSymbol())
        return sendInstead(g, send, selector.asSymbol(), {}, numArgsPushed, numKeyArgsPushed);

    const KroObject* message = arrayOfList(selector);
    if (!message)
        return refuseValue("perform selector not a Symbol or Array.\n", selector);
    if (message->size == 0) {
        error("Array must have a selector.\n");
        return primFailed;
    }
    if (!message->slots()[0].isSymbol())
        return refuseSelector();
    // The selector is left out of the spliced elements, since it travels as a parameter.
    return sendInstead(g, send, message->slots()[0].asSymbol(), message->elements().subspan(1), numArgsPushed,
                       numKeyArgsPushed);
}

int performList(VMGlobals* g, Send send, int numArgsPushed)
{
    if (!g->sp[2 - numArgsPushed].isSymbol())
        return refuseSelector();
    if (isArrayOrList(*g->sp)) {
        const KroObject* array = arrayOfList(*g->sp);
        if (!array)
            return refuseBrokenList(*g->sp);
        spliceIntoStack(g, 0, array->elements());
        // The array's slot is given up for its elements, so an empty array lowers the count by
        // one.
        numArgsPushed += array->size - 1;
    }
    return perform(g, send, numArgsPushed, 0);
}

// The superclass's methods must find the instance variables that they were compiled for.
bool checkSuperReceiver(const VMGlobals* g, int numArgsPushed)
{
    // `superclass` is null outside a method or where the owner has no superclass, and both are
    // refused.
    const KroClass* superclass = g->method ? superclassOfOwner(g->method) : nullptr;
    if (superclass && classIsKindOf(classOfSlot(g->sp[1 - numArgsPushed]), superclass))
        return true;
    error("superPerform must be called with 'this' as the receiver.\n");
    return false;
}

} // namespace

int objectPerform(VMGlobals* g, int numArgsPushed)
{
    return objectPerformWithKeys(g, numArgsPushed, 0);
}

int objectPerformWithKeys(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed)
{
    return perform(g, sendMessageWithKeys, numArgsPushed, numKeyArgsPushed);
}

int objectSuperPerform(VMGlobals* g, int numArgsPushed)
{
    return objectSuperPerformWithKeys(g, numArgsPushed, 0);
}

int objectSuperPerformWithKeys(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed)
{
    if (!checkSuperReceiver(g, numArgsPushed))
        return primFailed;
    return perform(g, sendSuperMessageWithKeys, numArgsPushed, numKeyArgsPushed);
}

int objectPerformList(VMGlobals* g, int numArgsPushed)
{
    return performList(g, sendMessageWithKeys, numArgsPushed);
}

int objectSuperPerformList(VMGlobals* g, int numArgsPushed)
{
    if (!checkSuperReceiver(g, numArgsPushed))
        return primFailed;
    return performList(g, sendSuperMessageWithKeys, numArgsPushed);
}

int objectPerformSelList(VMGlobals* g, int numArgsPushed)
{
    const kroslot message = *g->sp;
    if (!isArrayOrList(message))
        return refuseValue("Expected Array or List.. Got :\n", message);
    // Tested here to tell a broken List from a wrong selector; `perform` would report both alike.
    if (!arrayOfList(message))
        return refuseBrokenList(message);
    return objectPerform(g, numArgsPushed);
}
