/*
 * Turns surface syntax into ordinary message sends, function literals and slot changes. Most
 * rewrites pass through `newSend`, which joins its argument lists with the receiver first and
 * skips null ones. Operands are relinked or altered in place, so the caller must not use them
 * elsewhere afterwards. Generators also keep state on the lexer's stack: `beginGenerator` sets the
 * expression aside and `takeGeneratorExpression` fetches it back.
 */
#include "lang/compiler/syntax/rewrites.h"

#include "foundation/numbers/numeric.h"
#include "lang/compiler/source/lexer.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

KroSlotNode* newOperand(kroslot value)
{
    return newKroPushLitNode(newKroSlotNode(value));
}

KroParseNode* orNil(KroParseNode* node)
{
    return node ? node : newOperand(o_nil);
}

// A missing start becomes 0, while a missing second value or end becomes nil. With only an end of
// 5 the arguments are 0, nil, 5.
KroCallNode* newRangeSend(const char* selector, KroParseNode* first, KroParseNode* second, KroParseNode* last)
{
    return newSend(selector, {first ? first : newOperand(o_zero), orNil(second), orNil(last)});
}

} // namespace

// Null entries vanish, which lets callers pass optional arguments directly. Each entry must be the
// head of its list, for its `tail` is used.
KroParseNode* joined(std::initializer_list<KroParseNode*> lists)
{
    KroParseNode* head = nullptr;
    for (KroParseNode* list : lists)
        head = linkNextNode(head, list);
    return head;
}

KroCallNode* newSend(const char* selector, std::initializer_list<KroParseNode*> arguments,
                     KroPushKeyArgNode* keyarglist)
{
    return newNode<KroCallNode>(newSymbolNode(selector), joined(arguments), keyarglist);
}

KroSlotNode* newSymbolNode(const char* name)
{
    return newKroSlotNode(kroslot::symbol(getsym(name)));
}

KroSlotNode* newFunctionLiteral(KroParseNode* body, KroVarDefNode* arguments)
{
    KroArgListNode* arglist = arguments ? newNode<KroArgListNode>(arguments) : nullptr;
    return newKroPushLitNode(nullptr, newNode<KroBlockNode>(arglist, nullptr, body));
}

KroParseNode* parenthesised(KroParseNode* node)
{
    node->parens = true;
    return node;
}

// The selector goes in right behind the receiver: `r, a, b` becomes `r, selector, a, b`.
// `arguments` must therefore hold at least the receiver.
KroCallNode* newPerformList(KroSlotNode* selector, KroParseNode* arguments, KroPushKeyArgNode* keyarglist)
{
    return newSend("performList", {linkAfterHead(arguments, newKroPushLitNode(selector))}, keyarglist);
}

KroCallNode* newSpreadCall(KroSlotNode* selector, KroParseNode* arguments, KroPushKeyArgNode* keyarglist)
{
    KroCallNode* call = newPerformList(selector, arguments, keyarglist);
    // `arguments` is still the receiver, as the insertion left the head in place. The push of
    // `super` becomes one of `this`, and the changed selector carries the superclass lookup
    // instead.
    if (isSuperObjNode(arguments)) {
        static_cast<KroSlotNode*>(arguments)->slot = kroslot::symbol(s_this);
        call->selector->slot = kroslot::symbol(s_superPerformList);
    }
    return call;
}

KroSetterNode* newSetterCall(KroSlotNode* selector, KroParseNode* receiver, KroPushKeyArgNode* keyarglist,
                             KroParseNode* value)
{
    if (keyarglist)
        compileError(keyarglist, "Setter method called with keyword arguments.\n");
    // The node is built even after the error, so parsing can go on; the keyword arguments are
    // dropped.
    return newNode<KroSetterNode>(selector, receiver, value);
}

KroCallNode* newSlice(KroParseNode* receiver, KroParseNode* firstAndSecond, KroParseNode* last,
                      KroParseNode* value)
{
    constexpr int maxLeadingIndexes = 2;
    const int count = nodeListLength(firstAndSecond);
    if (count > maxLeadingIndexes)
        compileError(firstAndSecond, "ArrayedCollection subrange has too many arguments.\n");
    // Padding keeps `last` in its fixed position. One index gets one nil and none gets two, so
    // unlike a range, a slice leaves a missing start as nil.
    for (int i = count; i < maxLeadingIndexes; ++i)
        firstAndSecond = joined({firstAndSecond, newOperand(o_nil)});
    // Without a value the null entry is skipped, and the send has one argument fewer.
    return newSend(value ? "putSeries" : "copySeries", {receiver, firstAndSecond, orNil(last), value});
}

// This selector is the one `asSeries` looks for, so a generator can loop over such a range without
// building it first.
KroCallNode* newRange(KroParseNode* first, KroParseNode* second, KroParseNode* last)
{
    return newRangeSend(s_series->name, first, second, last);
}

KroCallNode* newLazyRange(KroParseNode* first, KroParseNode* second, KroParseNode* last)
{
    return newRangeSend("seriesIter", first, second, last);
}

// Pushed expression first and kind second, so the two pops must come in the opposite order. Using
// a stack lets one generator lie inside another.
void beginGenerator(KroParseNode* expression, GeneratorKind kind)
{
    pushls(gLexer.generatorStack, reinterpret_cast<intptr_t>(expression));
    pushls(gLexer.generatorStack, static_cast<intptr_t>(kind));
}

KroParseNode* takeGeneratorExpression()
{
    const auto kind = static_cast<GeneratorKind>(popls(gLexer.generatorStack));
    auto* expression = reinterpret_cast<KroParseNode*>(popls(gLexer.generatorStack));
    return kind == GeneratorKind::routine ? newSend("yield", {expression}) : expression;
}

KroCallNode* newGeneratorLoop(KroSlotNode* element, KroSlotNode* index, KroParseNode* collection,
                              KroParseNode* body)
{
    KroVarDefNode* arguments = newNode<KroVarDefNode>(element);
    if (index)
        linkNextNode(arguments, newNode<KroVarDefNode>(index));
    KroSlotNode* function = newFunctionLiteral(body, arguments);
    // The range's own arguments are taken over and the function is added behind them. For 1 to 5
    // the send becomes `forSeries` with 1, nil, 5 and the function.
    if (const KroCallNode* series = asSeries(collection))
        return newSend("forSeries", {series->arglist, function});
    return newSend("do", {collection, function});
}

// The function literal is the receiver and `value` its argument, so the name is visible only
// within `body`.
KroCallNode* newGeneratorBinding(KroSlotNode* name, KroParseNode* value, KroParseNode* body)
{
    return newSend("value", {newFunctionLiteral(body, newNode<KroVarDefNode>(name)), value});
}

// When the condition fails, the second function sends `alwaysYield` to nil instead of running
// `body`.
KroCallNode* newGeneratorWhile(KroParseNode* condition, KroParseNode* body)
{
    KroCallNode* finish = newSend("alwaysYield", {newOperand(o_nil)});
    return newSend("if", {condition, newFunctionLiteral(body), newFunctionLiteral(finish)});
}

KroSlotNode* negated(KroSlotNode* number)
{
    kroslot& slot = number->slot;
    // Widening to 64 bits comes before the minus, because -2147483648 has no 32-bit positive
    // counterpart. A slot that is not an integer is read as a float.
    slot = slot.isInt() ? kroslot::integer(wrapToInt32(-int64_t(slot.asInt())))
                        : kroslot::foreignFloat(-slot.asFloat());
    return number;
}

// The digits 2147483648 exceed the largest 32-bit integer, so they can be present as a float. That
// one value becomes the integer -2147483648 here; others take the usual path.
KroSlotNode* negatedInteger(KroSlotNode* integer)
{
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    if (integer->slot.isFloat() && integer->slot.asFloat() == -double(lowest)) {
        integer->slot = kroslot::integer(lowest);
        return integer;
    }
    return negated(integer);
}

// The accidental keeps its direction.
KroSlotNode* negatedDegree(KroSlotNode* accidental)
{
    const double value = accidental->slot.asFloat();
    // Rounding finds the degree, and what remains is the accidental. For 2.1 the degree is 2 and
    // the result 2.1 - 4 = -1.9, which is -2 + 0.1. For 1.9 it is -2.1, or -2 - 0.1.
    const double degree = std::floor(value + 0.5);
    accidental->slot = kroslot::foreignFloat(value - 2 * degree);
    return accidental;
}

// The result is a float even when the number was an integer.
KroSlotNode* timesPi(KroSlotNode* number)
{
    kroslot& slot = number->slot;
    slot = kroslot::foreignFloat(slot.asNumber() * std::numbers::pi);
    return number;
}
