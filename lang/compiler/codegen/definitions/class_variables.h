// The instance variables, class variables and constants that a class declares, and the getters and
// setters that their marks ask for.
#pragma once

#include "lang/compiler/syntax/parse_nodes.h"
#include "lang/runtime/classes/layouts.h"

#include <vector>

// The declarations of one kind, in the order written.
std::vector<KroVarDefNode*> declarationsOf(const KroClassNode* node, VarKind kind);

// Starts the empty instance-variable tables of `cls` with those of `source`.
void copyInstVars(KroClass* cls, const KroClass* source);

// Fills the empty tables of `cls`, which have the room, and adds the accessors.
void fillClassPrototypes(const KroClassNode* node, KroClass* cls, const KroClass* superclass);
