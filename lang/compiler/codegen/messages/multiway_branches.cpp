#include "lang/compiler/codegen/messages/multiway_branches.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/codegen/literals.h"
#include "lang/compiler/codegen/messages/control_messages.h"
#include "lang/compiler/compilation.h"
#include "lang/compiler/syntax/rewrites.h"
#include "lang/runtime/core_primitives/identity_table.h"

#include <algorithm>

namespace {

// A call is lifted out of its function, so that a test for nil is seen. Anything else stays a body:
// a bare `_` or `super` must not become an operand of the `if`.
KroParseNode* conditionOf(KroParseNode* function)
{
    if (auto* call = nodeAs<KroCallNode>(soleExpression(function)))
        return call;
    KroParseNode* body = asFunctionLiteral(function)->body;
    return nodeAs<KroBlockReturnNode>(body) ? newKroPushLitNode(newKroSlotNode(o_nil)) : body;
}

KroParseNode* detached(KroParseNode* node)
{
    node->next = nullptr;
    node->tail = node;
    return node;
}

// Built from the last pair outward, so that no length of list recurses.
KroCallNode* buildCase(const KroParseNode* call, Operands operands)
{
    const size_t numPairs = operands.size() / 2;
    KroParseNode* otherwise = operands.size() % 2 ? detached(operands.back()) : nullptr;
    KroCallNode* conditional = nullptr;
    for (size_t pair = numPairs; pair-- > 0;) {
        if (conditional)
            otherwise = newFunctionLiteral(conditional);
        conditional =
            newSend("if", {conditionOf(operands[2 * pair]), detached(operands[2 * pair + 1]), otherwise});
        conditional->line = call->line;
        conditional->charPos = call->charPos;
    }
    return conditional;
}

struct SwitchCase {
    kroslot key;
    KroParseNode* function;
    ByteCodeArray code;
};

// Nothing unless every key is an atomic literal and every branch can be inlined. A nil key would look
// like a free pair of the table.
std::optional<std::vector<SwitchCase>> inlinableCases(Operands pairs)
{
    std::vector<SwitchCase> cases;
    for (; pairs.size() >= 2; pairs = pairs.subspan(2)) {
        const std::optional<kroslot> key = atomicLiteralValue(pairs[0]);
        if (!key || key->isNil() || !isAnInlineableBlock(pairs[1]))
            return std::nullopt;
        cases.push_back({*key, pairs[1]});
    }
    return cases;
}

// Gives each key the offset of its code, the first of equal keys winning, and every free pair the offset
// behind the cases, where the default lies. Answers that offset.
int fillSwitchTable(KroObject* table, std::span<const SwitchCase> cases)
{
    kroslot* slots = table->slots();
    int offset = 0;
    for (const SwitchCase& switchCase : cases) {
        const int index = arrayAtIdentityHashInPairs(table, switchCase.key);
        if (slots[index].isNil()) {
            slots[index] = switchCase.key;
            slots[index + 1] = kroslot::integer(offset);
        }
        offset += int(switchCase.code.size()) + jumpLength;
    }
    for (int index = 0; index < table->size; index += 2) {
        if (slots[index].isNil())
            slots[index + 1] = kroslot::integer(offset);
    }
    return offset;
}

} // namespace

bool compileCaseMsg(KroParseNode* call, Operands operands)
{
    if (operands.size() < 2 || !std::ranges::all_of(operands, isAnInlineableBlock))
        return false;
    compileNode(buildCase(call, operands), true);
    return true;
}

bool compileSwitchMsg(KroParseNode* call, Operands operands)
{
    const bool hasDefault = operands.size() % 2 == 0;
    std::optional<std::vector<SwitchCase>> cases = inlinableCases(operands.subspan(1));
    if (!cases || (hasDefault && !isAnInlineableBlock(operands.back())))
        return false;

    // At most half of its pairs are used, so a search always ends.
    KroObject* table = newCompiledArray(std::vector<kroslot>(std::bit_ceil(2 * operands.size())));
    compileOperand(operands.front());
    compilePushConstant(kroslot::object(table));
    compileBytes({opControl, ctlSwitch});

    for (SwitchCase& switchCase : *cases)
        switchCase.code = compileSubExpression(switchCase.function, true);
    const ByteCodeArray otherwise =
        hasDefault ? compileSubExpression(operands.back(), true) : compileNilAside();

    size_t remaining = fillSwitchTable(table, *cases) + otherwise.size();
    for (const SwitchCase& switchCase : *cases) {
        compileByteCodes(switchCase.code);
        remaining -= switchCase.code.size() + jumpLength;
        compileJump(call, opJumpFwd, remaining);
    }
    compileByteCodes(otherwise);
    return true;
}
