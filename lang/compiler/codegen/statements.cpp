// Sequences, returns and assignments.
#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/codegen/function_scope.h"
#include "lang/compiler/codegen/literals.h"
#include "lang/compiler/codegen/messages/sends.h"
#include "lang/compiler/codegen/variables.h"
#include "lang/runtime/post/post.h"

namespace {

// From the last to the first. A sequence may be of any length, so it is not walked by recursion.
std::vector<KroParseNode*> statementsReversed(KroParseNode* node)
{
    // Sequences nest to the left, so `a; b; c` is ((a; b); c) and comes out as c, b, a. A block
    // return is left out, which makes the statement before it the one whose value remains.
    std::vector<KroParseNode*> statements;
    while (const auto* sequence = nodeAs<KroDropNode>(node)) {
        if (!sequence->expr2)
            post("DROP EXPR2 NULL\n");
        else if (!nodeAs<KroBlockReturnNode>(sequence->expr2))
            statements.push_back(sequence->expr2);
        node = sequence->expr1;
    }
    statements.push_back(node);
    return statements;
}

// A statement may itself be a sequence, whose value is that of its last part, so the search goes
// down `expr2`. An assignment found there is told to drop before it is compiled, since it reads
// the flag while emitting its store; an opDrop as well would pop one value too many.
void compileDroppingValue(KroParseNode* statement)
{
    KroParseNode* last = statement;
    while (const auto* sequence = nodeAs<KroDropNode>(last))
        last = sequence->expr2;

    auto* assignment = nodeAs<KroAssignNode>(last);
    if (assignment)
        assignment->drop = true;
    compileOperand(statement);
    if (!assignment)
        compileByte(opDrop);
}

// The collection is on the stack, and stays there.
void compileAssignPart(KroSlotNode* target, SpecialSelector selector, int index)
{
    // The send uses up the copy and the index and leaves the element, which the store pops, so the
    // stack is again as it was.
    compileByte(opDup);
    compilePushInt(index);
    compileSpecialSend(selector, 2);
    compileAssignVar(target, target->symbol(), true);
}

} // namespace

void KroDropNode::compile(kroslot* result)
{
    std::vector<KroParseNode*> pending = statementsReversed(this);
    for (; pending.size() > 1; pending.pop_back())
        compileDroppingValue(pending.back());
    compileNode(pending.back(), true);
}

void KroReturnNode::compile(kroslot* result)
{
    // Set ahead of the short forms, so that a bare `^this` or `^nil` marks the function too.
    gFunctionCantBeClosed = true;
    if (!expr || isThisObjNode(expr))
        return compileByte(opReturnSelf);
    if (isPushOf(expr, o_nil))
        return compileByte(opReturnNil);
    if (isPushOf(expr, o_true))
        return compileByte(opReturnTrue);
    if (isPushOf(expr, o_false))
        return compileByte(opReturnFalse);

    const ScopedValue tail(gIsTailCodeBranch, true);
    const ScopedValue methodReturn(gTailIsMethodReturn, true);
    compileNode(expr, true);
    compileByte(opReturn);
}

void KroAssignNode::compile(kroslot* result)
{
    // Without `drop` the value stays on the stack as the value of the assignment, so in `a = b =
    // 3` the inner store leaves 3 for the outer one.
    compileOperand(expr);
    compileAssignVar(varName, varName->symbol(), drop);
}

void KroMultiAssignNode::compile(kroslot* result)
{
    compileOperand(expr);
    compileNode(varList, false);
}

void KroMultiAssignVarListNode::compile(kroslot* result)
{
    // For `#a, b ... c` this sends At with 0 and 1, then CopyToEnd with 2, the index after the
    // last single target.
    int index = 0;
    for (KroSlotNode* target : eachNode(varNames))
        compileAssignPart(target, SpecialSelector::At, index++);
    if (rest)
        compileAssignPart(rest, SpecialSelector::CopyToEnd, index);
}
