#include "lang/compiler/codegen/messages/control_messages.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/codegen/messages/multiway_branches.h"
#include "lang/runtime/post/post.h"

#include <algorithm>

namespace {

// Empty for an empty function, unless it ends in a jump.
ByteCodeArray compileSubExpressionWithGoto(KroParseNode* function, size_t distance, bool isTail)
{
    return compileBodyWithGoto(asFunctionLiteral(function)->body, distance, isTail);
}

template <typename Jump>
void compileJumpOver(const KroParseNode* call, Jump jump, const ByteCodeArray& code)
{
    compileJump(call, jump, code.size());
    compileByteCodes(code);
}

// Tests `value` with the first jump when there is a second branch, and otherwise with the other,
// which leaves nil in place of the branch that it skips.
template <typename Jump>
void compileIfMsg(KroParseNode* call, KroParseNode* value, Operands branches, Jump toSecond, Jump pushingNil)
{
    compileOperand(value);
    const ByteCodeArray second =
        branches.size() > 1 ? compileSubExpressionWithGoto(branches[1], 0, true) : ByteCodeArray();
    const ByteCodeArray first = compileSubExpressionWithGoto(branches[0], second.size(), true);
    if (first.empty())
        return compileBytes({opDrop, opPushNil});
    compileJumpOver(call, second.empty() ? pushingNil : toSecond, first);
    compileByteCodes(second);
}

// The receiver of a condition that is nothing but `receiver.selector`, or else null.
KroParseNode* testedBy(KroParseNode* condition, UnaryOp test)
{
    const auto* call = nodeAs<KroCallNode>(condition);
    const bool matches =
        call && call->selector->symbol() == selectorOf(test) && !call->arglist->next && !call->keyarglist;
    return matches ? call->arglist : nullptr;
}

bool compileAnyIfMsg(KroParseNode* call, Operands operands)
{
    KroParseNode* condition = operands.front();
    const Operands branches = operands.subspan(1);
    if (branches.empty() || branches.size() > 2 || !std::ranges::all_of(branches, isAnInlineableBlock))
        return false;

    if (KroParseNode* value = testedBy(condition, UnaryOp::isNil))
        compileIfMsg(call, value, branches, ctlJumpIfNotNil, ctlJumpIfNotNilPushNil);
    else if (KroParseNode* value = testedBy(condition, UnaryOp::notNil))
        compileIfMsg(call, value, branches, ctlJumpIfNil, ctlJumpKeepingNil);
    else
        compileIfMsg(call, condition, branches, opJumpIfFalse, opJumpIfFalsePushNil);
    return true;
}

// Drops the value of a pass and goes back `length` bytes from the start of the jump.
void compileJumpBack(const KroParseNode* call, size_t length)
{
    compileJump(call, opJumpBak, length + 1);
}

void compileEndlessLoop(const KroParseNode* call, KroParseNode* function)
{
    const ByteCodeArray body = compileSubExpression(function, false);
    compileByteCodes(body);
    compileJumpBack(call, body.size());
}

bool isWhileTrue(KroParseNode* condition)
{
    return atomicLiteralValue(condition) == o_true;
}

bool compileWhileMsg(KroParseNode* call, Operands operands)
{
    const bool hasBody = operands.size() == 2;
    if (hasBody && isWhileTrue(operands[0]) && isAnInlineableBlock(operands[1])) {
        compileEndlessLoop(call, operands[1]);
        return true;
    }
    if (operands.size() > 2 || !std::ranges::all_of(operands, isAnInlineableBlock))
        return false;

    const ByteCodeArray condition = compileSubExpression(operands[0], false);
    const ByteCodeArray body = hasBody ? compileSubExpression(operands[1], false) : compileNilAside();
    compileByteCodes(condition);
    compileJump(call, opJumpIfFalsePushNil, body.size() + jumpLength);
    compileByteCodes(body);
    compileJumpBack(call, condition.size() + jumpLength + body.size());
    return true;
}

bool compileLoopMsg(KroParseNode* call, Operands operands)
{
    if (operands.size() != 1 || !isAnInlineableBlock(operands[0]))
        return false;
    compileEndlessLoop(call, operands[0]);
    return true;
}

// `a and: { b }` and its kin: the jump skips the function when `a` settles the answer.
template <auto jump>
bool compileShortCircuit(KroParseNode* call, Operands operands)
{
    if (operands.size() != 2 || !isAnInlineableBlock(operands[1]))
        return false;
    compileOperand(operands[0]);
    compileJumpOver(call, jump, compileSubExpression(operands[1], true));
    return true;
}

// `a ? b` evaluates both.
bool compileQMsg(KroParseNode*, Operands operands)
{
    if (operands.size() != 2)
        return false;
    compileOperand(operands[0]);
    compileOperand(operands[1]);
    compileBytes({opControl, ctlReplaceNil});
    return true;
}

struct Inliner {
    SpecialSelector selector;
    bool (*compile)(KroParseNode* call, Operands operands);
};

constexpr Inliner inliners[] = {
    {SpecialSelector::If, compileAnyIfMsg},
    {SpecialSelector::While, compileWhileMsg},
    {SpecialSelector::Loop, compileLoopMsg},
    {SpecialSelector::And, compileShortCircuit<opJumpIfFalsePushFalse>},
    {SpecialSelector::Or, compileShortCircuit<opJumpIfTruePushTrue>},
    {SpecialSelector::OrValue, compileQMsg},
    {SpecialSelector::OrEvaluate, compileShortCircuit<ctlJumpKeepingNonNil>},
    {SpecialSelector::IfNotNil, compileShortCircuit<ctlJumpKeepingNil>},
    {SpecialSelector::Case, compileCaseMsg},
    {SpecialSelector::Switch, compileSwitchMsg},
};

const Inliner* findInliner(SpecialSelector selector)
{
    return std::ranges::find(inliners, selector, &Inliner::selector);
}

bool isAtomicLiteral(KroParseNode* node)
{
    const KroSlotNode* literal = asPushLit(node);
    return literal && !literal->tree() && !literal->slot.isObject();
}

} // namespace

bool isControlMessage(SpecialSelector selector)
{
    return findInliner(selector) != std::end(inliners);
}

bool inlineControlMessage(KroParseNode* call, SpecialSelector selector, Operands operands)
{
    return findInliner(selector)->compile(call, operands);
}

bool isAnInlineableBlock(KroParseNode* node)
{
    const KroBlockNode* function = asFunctionLiteral(node);
    if (!function)
        return false;
    if (!function->arglist && !function->varlist)
        return true;
    post("WARNING: FunctionDef contains variable declarations and so will not be inlined.\n");
    if (function->arglist)
        nodePostErrorLine(function->arglist);
    else
        nodePostErrorLine(function->varlist);
    return false;
}

std::optional<kroslot> atomicLiteralValue(KroParseNode* node)
{
    KroParseNode* expression = isAnInlineableBlock(node) ? soleExpression(node) : node;
    if (!expression || !isAtomicLiteral(expression))
        return std::nullopt;
    return asPushLit(expression)->slot;
}

ByteCodeArray compileSubExpression(KroParseNode* function, bool isTail)
{
    ByteCodeArray code = compileSubExpressionWithGoto(function, 0, isTail);
    return code.empty() ? compileNilAside() : code;
}

ByteCodeArray compileNilAside()
{
    return compileAside([] { compileByte(opPushNil); });
}

KroParseNode* soleExpression(KroParseNode* function)
{
    const auto* body = nodeAs<KroDropNode>(asFunctionLiteral(function)->body);
    return body && nodeAs<KroBlockReturnNode>(body->expr2) ? body->expr1 : nullptr;
}
