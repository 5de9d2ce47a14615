// The two control messages with any number of branches. Each answers false, with nothing emitted, when
// it cannot be inlined.
#pragma once

#include "lang/compiler/codegen/messages/sends.h"

// `case { condition } { branch } ... { default }` becomes nested conditionals.
bool compileCaseMsg(KroParseNode* call, Operands operands);

// `switch(value, key, { branch }, ..., { default })` becomes one jump through an identity table.
bool compileSwitchMsg(KroParseNode* call, Operands operands);
