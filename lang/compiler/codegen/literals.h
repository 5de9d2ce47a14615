// The literal tables of the function under construction, and the shortest way to push a value or to
// name a selector. A full table is an error at `node`, and gives index 0.
#pragma once

#include "lang/compiler/syntax/parse_node.h"
#include "lang/runtime/symbols/special_selectors.h"

#include <optional>

struct KroBlock;

// What a send's operand indexes: the function's own table, or one of the three fixed ones.
enum class SelectorKind { ordinary, special, unary, binary };

struct Selector {
    SelectorKind kind;
    int index;

    bool is(SpecialSelector special) const { return kind == SelectorKind::special && index == int(special); }
    bool is(BinaryOp op) const { return kind == SelectorKind::binary && index == int(op); }
};

// The selector of a super send is always ordinary.
Selector conjureSelectorIndex(const KroParseNode* node, bool isSuper, KroSymbol* selector);
Selector conjureOrdinarySelector(const KroParseNode* node, KroSymbol* selector);

int conjureLiteralSlotIndex(const KroParseNode* node, kroslot value);
int conjureConstantIndex(kroslot value);
std::optional<int> findSpecialClassName(const KroSymbol* name);

void compilePushConstant(kroslot value);
void compilePushInt(int32_t value);
// Makes a Function of a finished inner FunctionDef.
void compilePushFunction(const KroParseNode* node, KroBlock* def);
