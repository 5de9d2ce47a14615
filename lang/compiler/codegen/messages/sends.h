// Message sends. A call takes the cheapest instruction that fits it: an operator's own, one that pushes
// the receiver or the function's arguments by itself, or else the general send of what was pushed.
#pragma once

#include "lang/compiler/syntax/parse_node.h"
#include "lang/runtime/symbols/special_selectors.h"

#include <span>

// The receiver, then the arguments.
using Operands = std::span<KroParseNode* const>;

KroSymbol* setterName(const KroSymbol* property);

// A send that the compiler adds, of a few slots that have been pushed. It is never a tail call.
void compileSpecialSend(SpecialSelector selector, int numSlots);
