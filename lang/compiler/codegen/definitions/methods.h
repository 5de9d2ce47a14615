// Methods. One that only answers a value at hand, or only passes its arguments on, becomes a quick
// method, which the sender runs without a frame. The rest are compiled to byte code, which for a
// primitive method is what runs when the primitive fails.
#pragma once

#include "lang/compiler/codegen/variables.h"
#include "lang/compiler/syntax/parse_nodes.h"
#include "lang/runtime/classes/layouts.h"

// Compiles methods into `cls` and its metaclass. Those of an extension may replace others.
void compileNodeMethods(KroMethodNode* methods, KroClass* cls, bool isExtension);

// Says whose method it is and where it was written.
void nameMethod(KroMethod* method, KroClass* owner, KroSymbol* name, const KroParseNode* node);

// Gives a quick method the index of its argument or variable.
void makeQuickMethod(KroMethod* method, MethodKind kind, const Variable& variable, const KroParseNode* node);
