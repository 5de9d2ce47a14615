// The way into the code generator. Every node is compiled through `compileNode`, which keeps track of
// tail position and bounds the depth of the walk.
#pragma once

#include "lang/compiler/codegen/bytecode_buffer.h"
#include "lang/compiler/syntax/parse_nodes.h"

// Whether the value being computed is the answer of its function, and whether by way of a `^`.
extern bool gIsTailCodeBranch;
extern bool gTailIsMethodReturn;

// The node is in tail position only if `isTail` is set and its parent is there too.
void compileNode(KroParseNode* node, kroslot* result, bool isTail);
void compileNode(KroParseNode* node, bool isTail);
void compileNodeList(KroParseNode* list, bool isTail);

// Pushes a value that more code will use.
inline void compileOperand(KroParseNode* node)
{
    compileNode(node, false);
}

// The value of a literal, for which no code is emitted; nil for null.
kroslot compileKroLiteralNode(KroParseNode* node);

// Compiles aside. Unless `distance` is 0, the code leaves a value and then jumps that far.
ByteCodeArray compileBodyWithGoto(KroParseNode* body, size_t distance, bool isTail);

void reportFunctionTooBig(const KroParseNode* node);
