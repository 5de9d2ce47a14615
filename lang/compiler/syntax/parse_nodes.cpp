/*
 * Builds the nodes whose construction takes more than storing fields, and answers questions about
 * a node's shape. Slot nodes are retagged in place, so one node may pass from token to operand
 * without being copied. Call nodes merge their operands into one argument list, which reuses the
 * `next` links of those operands; a node can therefore belong to only one list at a time.
 */
#include "lang/compiler/syntax/parse_nodes.h"

#include "lang/compiler/source/lexer.h"
#include "lang/runtime/symbols/well_known_symbols.h"

namespace {

// With a null `node`, a new slot node is made to carry `tree`; otherwise `tree` is ignored.
KroSlotNode* withKind(NodeKind kind, KroSlotNode* node, KroParseNode* tree)
{
    if (!node)
        node = newKroSlotNode(kroslot::rawPointer(tree));
    node->kind = kind;
    return node;
}

} // namespace

// Call this once per list: linking the same definitions a second time would close them into a
// cycle. The first statement must have a definition, since the result of the link is not stored. A
// null list comes back as null.
KroVarListNode* catVarLists(KroVarListNode* varlists)
{
    for (KroVarListNode* list : eachNode(varlists)) {
        if (list != varlists)
            linkNextNode(varlists->varDefs, list->varDefs);
    }
    return varlists;
}

KroBlockNode::KroBlockNode(KroArgListNode* arglist, KroVarListNode* varlist, KroParseNode* body,
                           bool isTopLevel)
    : arglist(arglist),
      varlist(catVarLists(varlist)),
      body(body),
      isTopLevel(isTopLevel),
      beginCharPos(gLexer.lastClosedFuncCharNo)
{
}

KroCallNode::KroCallNode(KroSlotNode* selector, KroParseNode* arglist, KroPushKeyArgNode* keyarglist,
                         KroParseNode* blocklist)
{
    this->selector = selector;
    // Trailing blocks become the last positional arguments.
    this->arglist = linkNextNode(arglist, blocklist);
    this->keyarglist = keyarglist;
}

KroBinopCallNode::KroBinopCallNode(KroSlotNode* selector, KroParseNode* left, KroParseNode* right,
                                   KroParseNode* adverb)
{
    this->selector = selector;
    // A null adverb adds nothing, so the list has two entries without one and three with one.
    arglist = linkNextNode(linkNextNode(left, right), adverb);
}

KroSlotNode* newKroSlotNode(kroslot value)
{
    return newNode<KroSlotNode>(value);
}

KroSlotNode* newKroLiteralNode(KroSlotNode* node, KroParseNode* tree)
{
    return withKind(NodeKind::literal, node, tree);
}

KroSlotNode* newKroPushLitNode(KroSlotNode* node, KroParseNode* tree)
{
    return withKind(NodeKind::pushLit, node, tree);
}

KroSlotNode* newKroPushNameNode(KroSlotNode* node)
{
    return withKind(NodeKind::pushName, node, nullptr);
}

// `node` must not be null. `nodeAs` cannot serve here, because a slot node's type has no fixed
// kind.
KroSlotNode* asPushLit(KroParseNode* node)
{
    return node->kind == NodeKind::pushLit ? static_cast<KroSlotNode*>(node) : nullptr;
}

KroBlockNode* asFunctionLiteral(KroParseNode* node)
{
    const KroSlotNode* literal = asPushLit(node);
    // A literal number has no tree and an array's tree has another kind, so both give null.
    return literal ? nodeAs<KroBlockNode>(literal->tree()) : nullptr;
}

KroSymbol* pushedName(KroParseNode* node)
{
    return node->kind == NodeKind::pushName ? static_cast<KroSlotNode*>(node)->symbol() : nullptr;
}

bool isPushOf(KroParseNode* node, kroslot value)
{
    const KroSlotNode* literal = asPushLit(node);
    return literal && literal->slot == value;
}

bool isThisObjNode(KroParseNode* node)
{
    return pushedName(node) == s_this;
}

bool isSuperObjNode(KroParseNode* node)
{
    return pushedName(node) == s_super;
}

// Keyword arguments rule a call out, because a caller that takes over `arglist` alone would drop
// them.
KroCallNode* asSeries(KroParseNode* node)
{
    auto* call = nodeAs<KroCallNode>(node);
    return call && call->selector->symbol() == s_series && !call->keyarglist ? call : nullptr;
}
