// What a Symbol's name says, and the names derived from it.
#include "lang/primitives/groups.h"
#include "lang/primitives/text/number_text.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

namespace {

// Counts the trailing underscore: a name of 255 characters is refused, while one of 254 still
// fits, because its setter is 255 long.
constexpr int maxSetterLength = 255;
constexpr uint8_t neverAccessor = symClassName | symPrimitive;

// Answers a function of the receiver.
template <class Query>
int answerAbout(PrimitiveCall call, Query query)
{
    // The query runs only on a non-null symbol, so the lambdas passed in may use their reference
    // without a check.
    const KroSymbol* symbol = call.receiver().asSymbol();
    return symbol ? call.answer(query(*symbol)) : primWrongType;
}

int answerFlag(PrimitiveCall call, uint8_t flag)
{
    // Comparing with 0 makes the lambda return a bool; the bare mask would be an int and reach
    // `answer` as a number.
    return answerAbout(call, [flag](const KroSymbol& symbol) { return (symbol.flags & flag) != 0; });
}

// Either name may be the prefix of the other.
int prSymbolIsPrefix(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroSymbol *a, *b;
    if (int failure = call.readAll(a, b))
        return failure;
    // Equal names answer true, and so does any pair with an empty name, since an empty text is a
    // prefix of every text. "foo" and "foobar" answer true in either order.
    return call.answer(a->text().starts_with(b->text()) || b->text().starts_with(a->text()));
}

int prSymbolClass(VMGlobals* g, int numArgsPushed)
{
    return answerAbout(PrimitiveCall(g, numArgsPushed),
                       [](const KroSymbol& symbol) { return symbol.classobj; });
}

int prSymbolIsClassName(VMGlobals* g, int numArgsPushed)
{
    return answerFlag(PrimitiveCall(g, numArgsPushed), symClassName);
}

int prSymbolIsMetaClassName(VMGlobals* g, int numArgsPushed)
{
    return answerFlag(PrimitiveCall(g, numArgsPushed), symMetaclass);
}

int prSymbolIsSetter(VMGlobals* g, int numArgsPushed)
{
    return answerFlag(PrimitiveCall(g, numArgsPushed), symSetter);
}

int prSymbolAsSetter(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroSymbol* symbol = call.receiver().asSymbol();
    if (!symbol)
        return primWrongType;
    // A setter has to leave here, or "foo_" would go on to become "foo__". No new answer is given.
    if (symbol->flags & symSetter)
        return primOk;
    if (symbol->flags & neverAccessor) {
        error("Cannot convert class names or primitive names to setters.\n");
        return primFailed;
    }
    if (symbol->length >= maxSetterLength) {
        error("symbol name too long.\n");
        return primFailed;
    }
    // The text is copied into a string so that it can be appended to: "foo" becomes "foo_", and
    // getsym supplies the Symbol for it.
    return call.answer(getsym(std::string(symbol->text()) + '_'));
}

int prSymbolAsGetter(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroSymbol* symbol = call.receiver().asSymbol();
    if (!symbol)
        return primWrongType;
    // Tested before the class and primitive flags, so a class name that is no setter succeeds
    // here, whereas `prSymbolAsSetter` reports an error for it.
    if (!(symbol->flags & symSetter))
        return primOk;
    if (symbol->flags & neverAccessor) {
        error("Cannot convert class names or primitive names to getters.\n");
        return primFailed;
    }
    // Drops the last character: "foo_" has length 4, so the first 3 are kept. This relies on the
    // setter flag being set only on names that end in the underscore.
    return call.answer(getsym(symbol->text().substr(0, symbol->length - 1)));
}

int prSymbol_AsInteger(VMGlobals* g, int numArgsPushed)
{
    return answerAbout(PrimitiveCall(g, numArgsPushed),
                       [](const KroSymbol& symbol) { return leadingInteger(symbol.name); });
}

int prSymbol_AsFloat(VMGlobals* g, int numArgsPushed)
{
    return answerAbout(PrimitiveCall(g, numArgsPushed),
                       [](const KroSymbol& symbol) { return leadingFloat(symbol.name); });
}

// Any other Symbol answers what it is bound to instead: a class's address, or a selector's column.
int prSymbol_PrimitiveIndex(VMGlobals* g, int numArgsPushed)
{
    return answerAbout(PrimitiveCall(g, numArgsPushed), [](const KroSymbol& symbol) {
        // A bound class wins over the primitive flag, because it is tested first. Its value word
        // is narrowed to 32 bits.
        if (symbol.classobj)
            return int32_t(kroslot::object(symbol.classobj).valueWord());
        // For a selector, `index` is the number that `setSelectorFlags` gave it.
        return symbol.flags & symPrimitive ? symbol.primitiveIndex : symbol.index;
    });
}

int prSymbol_SpecialIndex(VMGlobals* g, int numArgsPushed)
{
    return answerAbout(PrimitiveCall(g, numArgsPushed),
                       [](const KroSymbol& symbol) { return symbol.specialIndex; });
}

} // namespace

void initSymbolPrimitives()
{
    // The number in each entry includes the receiver: `_SymbolIsPrefix` takes the receiver and one
    // argument, hence 2.
    definePrimitives({
        {"_SymbolIsPrefix", prSymbolIsPrefix, 2},
        {"_SymbolClass", prSymbolClass, 1},
        {"_SymbolIsClassName", prSymbolIsClassName, 1},
        {"_SymbolIsMetaClassName", prSymbolIsMetaClassName, 1},
        {"_SymbolIsSetter", prSymbolIsSetter, 1},
        {"_SymbolAsSetter", prSymbolAsSetter, 1},
        {"_SymbolAsGetter", prSymbolAsGetter, 1},
        {"_Symbol_AsInteger", prSymbol_AsInteger, 1},
        {"_Symbol_PrimitiveIndex", prSymbol_PrimitiveIndex, 1},
        {"_Symbol_SpecialIndex", prSymbol_SpecialIndex, 1},
        {"_Symbol_AsFloat", prSymbol_AsFloat, 1},
    });
}
