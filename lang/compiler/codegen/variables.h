// What a name means where it is compiled, and the instructions that read and write it. The nearest
// meaning wins: an argument or variable of this function or one around it, an instance variable, a
// class variable, a constant, a pseudo-variable.
#pragma once

#include "lang/compiler/syntax/parse_node.h"
#include "lang/runtime/classes/layouts.h"

#include <optional>

enum class VariableKind { instance, classVar, temporary, constant, pseudo };

struct Variable {
    VariableKind kind;
    int index;                 // of a class variable, among those of all classes
    int level = 0;             // of a temporary: how many frames outward it lies
    KroClass* owner = nullptr; // the class that has it, unless it is a temporary or a pseudo-variable
};

inline kroslot valueOfConstant(const Variable& constant)
{
    return constant.owner->constValues.asObject()->slots()[constant.index];
}

// Also notes what a use of the name means for the function being closed.
std::optional<Variable> findVarName(KroSymbol* name);

// Errors are reported at `node`.
void compilePushVar(const KroParseNode* node, KroSymbol* name);
void compileAssignVar(const KroParseNode* node, KroSymbol* name, bool drop);

// Reports a variable of `owner` whose index is more than the field that must hold it can.
void checkVariableIndex(const KroParseNode* node, const KroClass* owner, int index, int maxIndex);
