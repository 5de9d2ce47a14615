/*
 * Answers questions about compiled function definitions and makes Functions from closed ones. The
 * primitives pass their receiver through asDefinition and give primWrongType when it answers null;
 * `ask` wraps that step for those that answer a single value. Definitions are linked to the ones
 * around them by `context`, and both isWithinClosed and the context dump climb that chain until
 * enclosingOf answers null.
 */
#include "lang/runtime/core_primitives/function_defs.h"

#include "lang/runtime/core_primitives/core_primitives.h"
#include "lang/runtime/interpreter/bytecode_dump.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/objects/dumps.h"
#include "lang/runtime/post/post.h"

namespace {

// A FunctionDef or Method that the compiler made; one made with `new` has nil for its packed fields.
KroBlock* asDefinition(kroslot slot)
{
    // Nil is no float, so a definition made with `new` comes out as null and the primitives below
    // never read its `raw` fields.
    KroBlock* def = Argument(slot).asKindOf<KroBlock>(class_fundef);
    return def && def->slots()[0].isFloat() ? def : nullptr;
}

KroBlock* enclosingOf(const KroBlock* def)
{
    // A context that is nil, or is no compiled definition, gives null and so ends a climb.
    return asDefinition(def->context);
}

// The primitive that answers a question about its receiver.
template <class Question>
int ask(VMGlobals* g, int numArgsPushed, Question question)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroBlock* def = asDefinition(call.receiver());
    return def ? call.answer(question(def)) : primWrongType;
}

} // namespace

bool isWithinClosed(const KroBlock* def)
{
    // The definition itself counts too. If B uses a variable of A, and A is closed, the loop
    // passes B, stops at A and the answer is true. A null `def` gives false.
    while (def && !isClosed(def))
        def = enclosingOf(def);
    return def != nullptr;
}

bool isClosedFunction(const KroObject* object)
{
    // Wrapped in a slot so that Argument can check the class. An object of another kind gives
    // null, and the lines below then answer false.
    const KroClosure* function = Argument(kroslot::object(object)).asKindOf<KroClosure>(class_func);
    const KroBlock* def = function ? asDefinition(function->def) : nullptr;
    return def && isClosed(def);
}

int prFunctionDefAsFunction(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroBlock* def = asDefinition(call.receiver());
    if (!def)
        return primWrongType;
    if (!isClosed(def)) {
        dumpObjectSlot(call.receiver());
        error("Only closed FunctionDef may be converted to a Function using asFunction.\n");
        return primFailed;
    }
    // The last argument permits a collection during the allocation, so the receiver is read from
    // the call again afterwards.
    auto* function = static_cast<KroClosure*>(instantiateObject(g->gc, class_func, 0, true, true));
    function->def = call.receiver();
    // A closed definition uses no variable of an enclosing frame, so the interpreter's own context
    // can fill this field.
    function->context = g->process->interpreter.asObject<KroInterpreter>()->context;
    return call.answer(function);
}

int prFunctionDefIsClosed(VMGlobals* g, int numArgsPushed)
{
    return ask(g, numArgsPushed, isClosed);
}

int prFunctionDefIsWithinClosed(VMGlobals* g, int numArgsPushed)
{
    return ask(g, numArgsPushed, isWithinClosed);
}

int prFunDef_NumArgs(VMGlobals* g, int numArgsPushed)
{
    return ask(g, numArgsPushed, [](const KroBlock* def) { return def->raw.numArgs; });
}

int prFunDef_NumVars(VMGlobals* g, int numArgsPushed)
{
    return ask(g, numArgsPushed, [](const KroBlock* def) { return def->raw.numVars; });
}

int prFunDef_VarArgs(VMGlobals* g, int numArgsPushed)
{
    return ask(g, numArgsPushed, [](const KroBlock* def) { return def->raw.varArgs != 0; });
}

int prFunctionDefDumpContexts(VMGlobals* g, int numArgsPushed)
{
    const KroBlock* def = asDefinition(PrimitiveCall(g, numArgsPushed).receiver());
    if (!def)
        return primWrongType;
    // Level 0 is the receiver. The address on each line is that of the context, the next
    // definition outwards, not of the object whose class is named; a nil context shows as zeros.
    for (int level = 0; def; def = enclosingOf(def), ++level)
        post("%2d context %s %08lX\n", level, nameOf(def->classptr),
             reinterpret_cast<uintptr_t>(def->context.objectOrNull()));
    return primOk;
}

int prDumpByteCodes(VMGlobals* g, int numArgsPushed)
{
    KroBlock* def = asDefinition(PrimitiveCall(g, numArgsPushed).receiver());
    if (!def)
        return primWrongType;
    dumpByteCodes(def);
    return primOk;
}
