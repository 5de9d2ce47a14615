/*
 * Walks the syntax tree, letting each node emit its own code while shared state records the depth
 * and whether the node is in tail position. Both values are scoped, so they return to the parent's
 * when a node is done. Branches can be compiled into a separate buffer that ends in a jump.
 */
#include "lang/compiler/codegen/compile_node.h"

bool gIsTailCodeBranch = false;
bool gTailIsMethodReturn = false;

namespace {

// Chains of operators and messages are as deep as they are long, and the native stack is not.
constexpr int maxNodeDepth = 2000;
int nodeDepth = 0;
bool reportedNodeDepth = false;

} // namespace

void compileNode(KroParseNode* node, kroslot* result, bool isTail)
{
    // Depth 0 means a new walk from outside, which may report the error once more.
    if (nodeDepth == 0)
        reportedNodeDepth = false;
    // Nodes at depths 0 to 1999 are compiled. A deeper one is skipped with `result` untouched, and
    // only the first of them in a walk is reported.
    if (nodeDepth == maxNodeDepth) {
        if (!std::exchange(reportedNodeDepth, true))
            reportFunctionTooBig(node);
        return;
    }
    const ScopedValue depth(nodeDepth, nodeDepth + 1);
    // Since the flag is combined with the parent's, passing true cannot bring back a tail position
    // that an ancestor gave up.
    const ScopedValue tail(gIsTailCodeBranch, gIsTailCodeBranch && isTail);
    node->compile(result);
}

void compileNode(KroParseNode* node, bool isTail)
{
    kroslot unused;
    compileNode(node, &unused, isTail);
}

void compileNodeList(KroParseNode* list, bool isTail)
{
    for (KroParseNode* node : eachNode(list))
        compileNode(node, isTail);
}

kroslot compileKroLiteralNode(KroParseNode* node)
{
    kroslot value;
    // The cast is unchecked: a node that is not null must be a KroSlotNode.
    if (node)
        static_cast<KroSlotNode*>(node)->compileLiteral(&value);
    return value;
}

ByteCodeArray compileBodyWithGoto(KroParseNode* body, size_t distance, bool isTail)
{
    return compileAside([=] {
        compileNode(body, isTail);
        if (distance == 0)
            return;
        // The buffer is fresh for this body, so empty means the body emitted nothing, and nil
        // stands in as its value.
        if (gCompilingByteCodes.empty())
            compileByte(opPushNil);
        compileJump(body, opJumpFwd, distance);
    });
}

void reportFunctionTooBig(const KroParseNode* node)
{
    compileError(node, "Function too big. Simplify the function.\n");
}
