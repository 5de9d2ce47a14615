/*
 * Enters the frame of a function that lies on the stack beneath its arguments. The entry points
 * differ in where missing arguments come from and in whether a trailing Array or List is spread
 * first, and they meet in `evaluate`. The order there sets the precedence: the frame is entered
 * with the positional arguments, then the environment fills gaps, then keywords overwrite.
 */
#include "lang/runtime/interpreter/calls/functions.h"

#include "lang/runtime/core_primitives/identity_dictionary.h"
#include "lang/runtime/interpreter/calls/keywords.h"
#include "lang/runtime/interpreter/machine/frames.h"
#include "lang/runtime/interpreter/primitive_table.h"
#include "lang/runtime/objects/hash.h"

namespace {

enum class MissingArguments { Defaults, FromEnvironment };

// `firstMissing` leaves out the function's own slot. A rest argument lies beyond `numArgs`, so it
// is not looked up.
void bindFromEnvironment(VMGlobals* g, int firstMissing)
{
    const KroObject* environment = currentEnvironment(g);
    if (!environment)
        return;
    const auto names = elementsOrNone<KroSymbol*>(g->block->argNames);
    for (int i = firstMissing; i < g->block->raw.numArgs; ++i) {
        const kroslot name = kroslot::symbol(names[i]);
        identDict_lookupNonNil(environment, name, calcHash(name), &g->frame->vars()[i]);
    }
    g->gc->GCWriteAll(g->frame);
}

int evaluate(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed, MissingArguments missing)
{
    const KroClosure* function = runnableFunction(g->sp[1 - numArgsPushed]);
    if (!function)
        return primWrongType;

    // Counts the function's slot too: `f.(1)` gives 2, so the environment is asked from argument 1
    // on.
    const int numPositional = positionalCount(numArgsPushed, numKeyArgsPushed);
    Registers r(g);
    enterFunction(r, function, numArgsPushed, numPositional);
    // The binding steps read `g->frame` and `g->block`, so the registers must be written back
    // first.
    r.save();
    if (missing == MissingArguments::FromEnvironment)
        bindFromEnvironment(g, numPositional - 1);
    if (numKeyArgsPushed > 0)
        bindFrameKeywords(g, numArgsPushed, numKeyArgsPushed);
    g->numpop = 0;
    return primOk;
}

int spreadAndEvaluate(VMGlobals* g, int numArgsPushed, MissingArguments missing)
{
    // Tested before the splice, because a failure after it would leave the stack changed.
    if (!runnableFunction(g->sp[1 - numArgsPushed]))
        return primWrongType;
    if (isArrayOrList(*g->sp)) {
        const KroObject* array = arrayOfList(*g->sp);
        if (!array)
            return primWrongType;
        spliceIntoStack(g, 0, array->elements());
        // The array's own slot is replaced: 3 slots ending in an array of 4 become 6, and an empty
        // array leaves 2.
        numArgsPushed += array->size - 1;
    }
    return evaluate(g, numArgsPushed, 0, missing);
}

} // namespace

int blockValue(VMGlobals* g, int numArgsPushed)
{
    return evaluate(g, numArgsPushed, 0, MissingArguments::Defaults);
}

int blockValueWithKeys(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed)
{
    return evaluate(g, numArgsPushed, numKeyArgsPushed, MissingArguments::Defaults);
}

int blockValueEnvir(VMGlobals* g, int numArgsPushed)
{
    return evaluate(g, numArgsPushed, 0, MissingArguments::FromEnvironment);
}

int blockValueEnvirWithKeys(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed)
{
    return evaluate(g, numArgsPushed, numKeyArgsPushed, MissingArguments::FromEnvironment);
}

int blockValueArray(VMGlobals* g, int numArgsPushed)
{
    return spreadAndEvaluate(g, numArgsPushed, MissingArguments::Defaults);
}

int blockValueArrayEnvir(VMGlobals* g, int numArgsPushed)
{
    return spreadAndEvaluate(g, numArgsPushed, MissingArguments::FromEnvironment);
}

bool isArrayOrList(kroslot value)
{
    const KroClass* cls = classOfSlot(value);
    return cls == class_array || cls == class_list;
}

const KroObject* arrayOfList(kroslot list)
{
    // Any other value, such as nil, also answers null, which `perform` relies on to refuse a bad
    // selector.
    const kroslot array = classOfSlot(list) == class_list ? list.asObject()->slots()[0] : list;
    return classOfSlot(array) == class_array ? array.asObject() : nullptr;
}
