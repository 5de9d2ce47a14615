// Conditionals and loops are ordinary messages whose arguments are functions. When those are written in
// place and declare nothing, their bodies are compiled inline and joined by jumps: no Function is made
// and nothing is sent. Every inlined form leaves exactly one value.
#pragma once

#include "lang/compiler/codegen/bytecode_buffer.h"
#include "lang/compiler/codegen/messages/sends.h"

#include <optional>

bool isControlMessage(SpecialSelector selector);

// False, with nothing emitted, when the operands do not allow it: the message must then be sent.
bool inlineControlMessage(KroParseNode* call, SpecialSelector selector, Operands operands);

// Warns of a function literal that fails only because it declares something.
bool isAnInlineableBlock(KroParseNode* node);
// The value of a literal that is no object, or of an inlinable function that holds nothing else.
std::optional<kroslot> atomicLiteralValue(KroParseNode* node);

// The body of an inlinable function, compiled aside so that it leaves a value: nil when it is empty.
ByteCodeArray compileSubExpression(KroParseNode* function, bool isTail);
// What stands for a body that is not there.
ByteCodeArray compileNilAside();
// The one expression that an inlinable function consists of, or else null.
KroParseNode* soleExpression(KroParseNode* function);
