#include "lang/compiler/codegen/literals.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/codegen/function_scope.h"
#include "lang/compiler/compilation.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/slot_text.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <algorithm>
#include <climits>

namespace {

constexpr size_t maxLiteralSlots = 255;

struct SpecialValue {
    kroslot value;
    Opcode push;
};

constexpr SpecialValue specialValues[] = {
    {o_nil, opPushNil},         {o_true, opPushTrue},       {o_false, opPushFalse},
    {o_negone, opPushMinusOne}, {o_zero, opPushZero},       {o_one, opPushOne},
    {o_two, opPushTwo},         {o_fhalf, opPushFloatHalf}, {o_fnegone, opPushFloatMinusOne},
    {o_fzero, opPushFloatZero}, {o_fone, opPushFloatOne},   {o_ftwo, opPushFloatTwo},
    {o_inf, opPushInfinity},
};

template <typename Table, typename Value>
std::optional<int> indexIn(const Table& table, const Value& value)
{
    const auto found = std::ranges::find(table, value);
    return found == table.end() ? std::nullopt : std::optional(int(found - table.begin()));
}

// Nothing when the table is full.
std::optional<int> findOrAddLiteralSlot(kroslot value)
{
    std::vector<kroslot>& table = gCompilingLiterals->selectors;
    if (const std::optional<int> index = indexIn(table, value))
        return index;
    if (table.size() == maxLiteralSlots)
        return std::nullopt;
    table.push_back(value);
    return int(table.size()) - 1;
}

void countError(const KroParseNode* node)
{
    nodePostErrorLine(node);
    ++compileErrors;
}

// The four widths of an operand have consecutive opcodes.
void compileShortest(Opcode oneByteForm, uint32_t operand, int numBits)
{
    const int numBytes = (numBits + CHAR_BIT - 1) / CHAR_BIT;
    compileByte(oneByteForm + numBytes - 1);
    compileNumber(operand, numBytes);
}

bool compilePushSpecialValue(kroslot value)
{
    const auto special = std::ranges::find(specialValues, value, &SpecialValue::value);
    if (special == std::end(specialValues))
        return false;
    compileByte(special->push);
    return true;
}

} // namespace

Selector conjureSelectorIndex(const KroParseNode* node, bool isSuper, KroSymbol* selector)
{
    if (isSuper)
        return conjureOrdinarySelector(node, selector);
    if (const int op = selector->specialIndex; op >= 0) {
        const bool isUnary = op < numUnaryOps && gSpecialUnarySelectors[op] == selector;
        return {isUnary ? SelectorKind::unary : SelectorKind::binary, op};
    }
    if (const std::optional<int> index = indexIn(gSpecialSelectors, selector))
        return {SelectorKind::special, *index};
    return conjureOrdinarySelector(node, selector);
}

Selector conjureOrdinarySelector(const KroParseNode* node, KroSymbol* selector)
{
    const std::optional<int> index = findOrAddLiteralSlot(kroslot::symbol(selector));
    if (!index) {
        error("Literal table too big. Simplify the function.\n");
        post("Next selector was: %s\n", selector->name);
        countError(node);
    }
    return {SelectorKind::ordinary, index.value_or(0)};
}

int conjureLiteralSlotIndex(const KroParseNode* node, kroslot value)
{
    const std::optional<int> index = findOrAddLiteralSlot(value);
    if (!index) {
        error("Literal table too big (>256). Simplify the function.\n");
        post("Next literal was:\n");
        dumpKroSlot(value);
        countError(node);
    }
    return index.value_or(0);
}

int conjureConstantIndex(kroslot value)
{
    LiteralTables& tables = *gCompilingLiterals;
    const auto [entry, isNew] = tables.constantIndexes.try_emplace(value, int(tables.constants.size()));
    if (isNew)
        tables.constants.push_back(value);
    return entry->second;
}

std::optional<int> findSpecialClassName(const KroSymbol* name)
{
    return indexIn(gSpecialClasses, name);
}

void compilePushConstant(kroslot value)
{
    const int index = conjureConstantIndex(value);
    if (index <= maxPackedOperand)
        compileByte(opPushConstant + index);
    else
        compileShortest(opPushConstant8, index, std::bit_width(uint32_t(index)));
}

void compilePushInt(int32_t value)
{
    if (compilePushSpecialValue(kroslot::integer(value)))
        return;
    const int magnitudeBits = std::bit_width(uint32_t(value < 0 ? ~value : value));
    compileShortest(opPushInt8, value, magnitudeBits + 1);
}

void compilePushFunction(const KroParseNode* node, KroBlock* def)
{
    if (!def->context.isNil())
        gCompilingBlock->raw.needsHeapContext = 1;
    compileBytes({opPushLiteralX, conjureLiteralSlotIndex(node, kroslot::object(def))});
}

void KroSlotNode::compileLiteral(kroslot* result)
{
    if (tree())
        compileNode(tree(), result, false);
    else
        *result = slot;
}

void KroSlotNode::compilePushLit(kroslot* result)
{
    const kroslot value = compileKroLiteralNode(this);
    if (asFunctionLiteral(this) && value.isObject())
        compilePushFunction(this, value.asObject<KroBlock>());
    else if (value.isInt())
        compilePushInt(value.asInt());
    else if (!compilePushSpecialValue(value))
        compilePushConstant(value);
}

void KroLitListNode::compile(kroslot* result)
{
    if (className && className->symbol() != s_array) {
        error("Only Array is supported as literal type.\n");
        post("Compiling as an Array.\n");
    }
    std::vector<kroslot> values;
    for (KroParseNode* element : eachNode(elements))
        values.push_back(compileKroLiteralNode(element));
    *result = kroslot::object(newCompiledArray(values));
}

void KroLitDictNode::compile(kroslot* result)
{
    compileError(this, "Literal dictionaries are not supported.\n");
}
