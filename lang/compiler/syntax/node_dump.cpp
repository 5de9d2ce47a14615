// A parse tree as an indented outline, for debugging the compiler.
#include "lang/compiler/syntax/parse_nodes.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/slot_text.h"

#include <initializer_list>

namespace {

// Optional parts of a node are null when absent, so callers can pass their fields on untested.
void dumpIfAny(KroParseNode* node, int level)
{
    if (node)
        node->dump(level);
}

// Depth shows only as the number before the title, padded to two columns; no indentation grows
// with it. A child of a level 3 node is headed ` 4`.
void postHeading(int level, const char* title)
{
    postfl("%2d %s\n", level, title);
}

// `name` must be present and hold a symbol, since its text is read without a test.
void postHeading(int level, const char* title, const KroSlotNode* name)
{
    postfl("%2d %s '%s'\n", level, title, name->symbol()->name);
}

void dumpChildren(int level, std::initializer_list<KroParseNode*> children)
{
    for (KroParseNode* child : children)
        dumpIfAny(child, level + 1);
}

// What follows a node's heading: its children, and then the rest of its list.
void dumpBelow(const KroParseNode* node, int level, std::initializer_list<KroParseNode*> children = {})
{
    dumpChildren(level, children);
    // Followers in the list keep this node's level, whereas children go one deeper. The walk
    // recurses once for each following node.
    dumpIfAny(node->next, level);
}

// A compound literal keeps its tree as a raw pointer in the slot. That tree is posted at the
// literal's own level, not one below it; any other value goes to the slot printer.
void dumpValue(const KroSlotNode* node, int level)
{
    if (node->slot.isRawPointer())
        dumpIfAny(node->tree(), level);
    else
        dumpKroSlot(node->slot);
}

} // namespace

void dumpNodeList(KroParseNode* first)
{
    for (KroParseNode* node : eachNode(first))
        node->dump(0);
}

// One type serves several kinds here, so the `kind` field picks the heading rather than virtual
// dispatch. The last branch takes whatever has not been marked as a literal, an operand or a name.
void KroSlotNode::dump(int level)
{
    if (kind == NodeKind::literal) {
        dumpLiteral(level);
    } else if (kind == NodeKind::pushLit) {
        dumpPushLit(level);
    } else if (kind == NodeKind::pushName) {
        postHeading(level, "PushName", this);
    } else {
        postHeading(level, "SlotNode");
        dumpKroSlot(slot);
    }
    dumpBelow(this, level);
}

void KroSlotNode::dumpLiteral(int level)
{
    postHeading(level, "Literal");
    dumpValue(this, level);
}

void KroSlotNode::dumpPushLit(int level)
{
    postHeading(level, "PushLit");
    dumpValue(this, level);
}

// The index type is left out of the outline.
void KroClassNode::dump(int level)
{
    postHeading(level, "Class", className);
    dumpBelow(this, level, {superClassName, varlists, methods});
}

void KroClassExtNode::dump(int level)
{
    postHeading(level, "ClassExt", className);
    dumpBelow(this, level, {methods});
}

// The primitive is optional, and an empty string stands in for it because the format expects two
// names.
void KroMethodNode::dump(int level)
{
    postfl("%2d MethodNode '%s'  %s\n", level, methodName->symbol()->name,
           primitiveName ? primitiveName->symbol()->name : "");
    dumpBelow(this, level, {arglist, body});
}

// Local variables in `varlist` do not appear, here or for a method; only the arguments and the
// body do.
void KroBlockNode::dump(int level)
{
    postHeading(level, "Func");
    dumpBelow(this, level, {arglist, body});
}

void KroVarListNode::dump(int level)
{
    postHeading(level, "VarList");
    dumpBelow(this, level, {varDefs});
}

void KroVarDefNode::dump(int level)
{
    postHeading(level, "VarDef", varName);
    // The default value is posted at the same level as its variable, unlike a child passed to
    // `dumpBelow`.
    dumpIfAny(defaultValue, level);
    dumpBelow(this, level);
}

void KroArgListNode::dump(int level)
{
    postHeading(level, "ArgList");
    dumpBelow(this, level, {varDefs, rest});
}

void KroDynDictNode::dump(int level)
{
    postHeading(level, "DynDict");
    dumpBelow(this, level, {elements});
}

void KroDynListNode::dump(int level)
{
    postHeading(level, "DynList");
    dumpBelow(this, level, {elements});
}

// Marker lines separate the elements from what follows the list in its own chain, which would
// otherwise differ by level number alone.
void KroLitListNode::dump(int level)
{
    postHeading(level, "LitList");
    postfl(" %2d mElems\n", level);
    dumpChildren(level, {elements});
    postfl(" %2d mNext\n", level);
    dumpBelow(this, level);
}

void KroPushKeyArgNode::dump(int level)
{
    postHeading(level, "PushKeyArgNode");
    dumpBelow(this, level, {selector, expr});
}

void KroCallNode::dump(int level)
{
    postHeading(level, "Call", selector);
    dumpBelow(this, level, {arglist, keyarglist});
}

void KroBinopCallNode::dump(int level)
{
    postHeading(level, "BinopCall", selector);
    dumpBelow(this, level, {arglist});
}

void KroSetterNode::dump(int level)
{
    dumpChildren(level, {selector, receiver, value});
}

void KroCurryArgNode::dump(int level)
{
    postfl("%2d CurryArg %d\n", level, argNumber);
}

// Since sequences nest through `expr1`, the earliest statements lie deepest. For `a; b; c` at
// level 0 the inner drop is at level 1 with `a` and `b` at level 2, and `c` is at level 1. The
// bracket lines show where each drop ends.
void KroDropNode::dump(int level)
{
    postHeading(level, "Drop (");
    dumpChildren(level, {expr1});
    postfl(" -> %2d Drop\n", level);
    dumpChildren(level, {expr2});
    postfl(") %2d Drop\n", level);
    dumpBelow(this, level);
}

// The variable is named in the heading and then posted again as the first child.
void KroAssignNode::dump(int level)
{
    postHeading(level, "Assign", varName);
    dumpBelow(this, level, {varName, expr});
}

void KroMultiAssignNode::dump(int level)
{
    postHeading(level, "MultiAssign");
    dumpBelow(this, level, {varList, expr});
}

void KroMultiAssignVarListNode::dump(int level)
{
    postHeading(level, "MultiAssignVarList");
    dumpBelow(this, level, {varNames, rest});
}

// With a null `expr` the two bracket lines follow each other directly.
void KroReturnNode::dump(int level)
{
    postHeading(level, "Return (");
    dumpChildren(level, {expr});
    postfl(") %2d Return \n", level);
    dumpBelow(this, level);
}

// This node emits no code, but its line shows where a function's body ends.
void KroBlockReturnNode::dump(int level)
{
    postHeading(level, "FuncReturn");
    dumpBelow(this, level);
}
