// The most used class names, selectors and operators have small numbers, which byte codes carry in
// place of a literal. The order of these tables is part of the byte-code format.
#pragma once

#include "foundation/numbers/operators.h"
#include "lang/runtime/symbols/symbol.h"

#include <array>

// clang-format off
#define QZ_SPECIAL_SELECTORS(X) \
    X(New, "new") X(Init, "init") X(At, "at") X(Put, "put") X(Next, "next") X(Reset, "reset") \
    X(Value, "value") X(CopyToEnd, "copyToEnd") X(Add, "add") X(Size, "size") X(Class, "class") \
    X(If, "if") X(While, "while") X(For, "for") X(And, "and") X(Or, "or") X(Case, "case") \
    X(Switch, "switch") X(Identical, "===") X(NotIdentical, "!==") X(Print, "print") X(Remove, "remove") \
    X(IndexOf, "indexOf") X(WrapAt, "wrapAt") X(ClipAt, "clipAt") X(FoldAt, "foldAt") \
    X(WrapPut, "wrapPut") X(ClipPut, "clipPut") X(FoldPut, "foldPut") X(Do, "do") X(Collect, "collect") \
    X(Select, "select") X(Reject, "reject") X(Any, "any") X(Every, "every") X(Find, "find") \
    X(Choose, "choose") X(ValueList, "valueList") X(AddFirst, "addFirst") \
    X(PrimitiveFailed, "primitiveFailed") X(SubclassResponsibility, "subclassResponsibility") \
    X(ShouldNotImplement, "shouldNotImplement") X(NotYetImplemented, "notYetImplemented") \
    X(DoesNotUnderstand, "doesNotUnderstand") X(AtSign, "@") X(WrapAtSign, "@@") X(ClipAtSign, "|@|") \
    X(FoldAtSign, "@|@") X(NewClear, "newClear") X(NewCopyArgs, "newCopyArgs") X(MultiNew, "multiNew") \
    X(MultiNewList, "multiNewList") X(Ar, "ar") X(Kr, "kr") X(Ir, "ir") X(Copy, "copy") \
    X(PerformList, "performList") X(IsKindOf, "isKindOf") X(Postln, "postln") X(AsString, "asString") \
    X(EnvirGet, "envirGet") X(EnvirPut, "envirPut") X(Halt, "halt") X(ForBy, "forBy") \
    X(ForSeries, "forSeries") X(ReverseDo, "reverseDo") X(Loop, "loop") \
    X(MustBeBoolean, "mustBeBoolean") X(Concatenate, "++") X(Append, "<<") X(OrValue, "?") \
    X(OrEvaluate, "??") X(IfNotNil, "!?") X(Yield, "yield") X(Name, "name") X(Madd, "madd") \
    X(Series, "series")
// clang-format on

#define QZ_ENUMERATOR(name, selector) name,
// Each enumerator's value is its place in the list: `New` is 0, `Init` 1, `At` 2. An entry added
// in the middle renumbers all that follow it. `Count` comes last and so equals the number of
// entries; it names no selector. The `uint8_t` base leaves room for 255 entries besides `Count`.
enum class SpecialSelector : uint8_t { QZ_SPECIAL_SELECTORS(QZ_ENUMERATOR) Count };
#undef QZ_ENUMERATOR

inline constexpr int numSpecialClasses = 50;
// Follows the list by itself, so a new entry also lengthens `gSpecialSelectors`.
inline constexpr int numSpecialSelectors = static_cast<int>(SpecialSelector::Count);

// These four arrays start as nulls. They hold symbols, which die with each compilation of the
// class library, so they have to be filled again for the next one before anything reads them.
inline std::array<KroSymbol*, numSpecialClasses> gSpecialClasses;
inline std::array<KroSymbol*, numSpecialSelectors> gSpecialSelectors;
inline std::array<KroSymbol*, numUnaryOps> gSpecialUnarySelectors;
inline std::array<KroSymbol*, numBinaryOps> gSpecialBinarySelectors;

// The enum's type picks the table, since the three numberings overlap: number 2 is `at` here and
// an operator in the other two. The index is not checked, and `Count` would be one past the end.
inline KroSymbol* selectorOf(SpecialSelector selector)
{
    return gSpecialSelectors[static_cast<size_t>(selector)];
}

// Null until the table is filled, as with the other overloads.
inline KroSymbol* selectorOf(UnaryOp op)
{
    return gSpecialUnarySelectors[static_cast<size_t>(op)];
}

inline KroSymbol* selectorOf(BinaryOp op)
{
    // The cast is needed when the operators are a scoped enum, and gives the place in the table.
    return gSpecialBinarySelectors[static_cast<size_t>(op)];
}

// Also gives each operator's symbol its number, as `specialIndex`.
void initSpecialSelectors();
void initSpecialClasses();
