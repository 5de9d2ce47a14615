// The operators on numbers, Symbols, Chars, Booleans, nil and Signals, computed on the stack without a
// method lookup. The operator's number is in `g->primitiveIndex`, and the result replaces the receiver.
//
// Operands that are not handled here go back to the language: the interpreter's call sends the operator
// as an ordinary message, and a primitive fails so that its method's body runs.
#pragma once

#include "foundation/numbers/operators.h"
#include "lang/runtime/objects/slot.h"

struct VMGlobals;

// What the interpreter passes as `numArgsPushed`, where there is no `isPrimitive`.
inline constexpr int calledByInterpreter = -1;

int doSpecialUnaryArithMsg(VMGlobals* g, int numArgsPushed);

// A third pushed slot is an adverb, which matters only to a method.
int doSpecialBinaryArithMsg(VMGlobals* g, int numArgsPushed, bool isPrimitive);
int prSpecialBinaryArithMsg(VMGlobals* g, int numArgsPushed);

// The common case alone: replaces the first of two slots by the result. False unless both are numbers and
// the operator is defined for them.
bool applyToNumbers(BinaryOp op, kroslot* operands);

// Addition, subtraction and multiplication. These know their operator, take two slots, and accept
// `calledByInterpreter`.
int prAddNum(VMGlobals* g, int numArgsPushed);
int prSubNum(VMGlobals* g, int numArgsPushed);
int prMulNum(VMGlobals* g, int numArgsPushed);
