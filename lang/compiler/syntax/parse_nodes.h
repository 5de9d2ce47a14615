// The kinds of parse node. The grammar rewrites most surface forms into message sends, so these are
// all that the code generator meets. Their `compile` lies in codegen/, by subject.
#pragma once

#include "lang/compiler/syntax/parse_node.h"
#include "lang/runtime/symbols/symbol.h"

// Gives a node type its kind, which `nodeAs` tests.
template <NodeKind Kind, typename Base = KroParseNode>
struct NodeOfKind : Base {
    static constexpr NodeKind nodeKind = Kind;
    NodeOfKind() : Base(Kind) {}
};

// A token's value. The parser changes its kind in place to say what it is used as: a `literal`
// inside another literal, an operand (`pushLit`), or a variable or class to push (`pushName`).
struct KroSlotNode final : KroParseNode {
    explicit KroSlotNode(kroslot slot) : KroParseNode(NodeKind::slot), slot(slot) {}

    void compile(kroslot* result) override;
    void compileLiteral(kroslot* result);
    void compilePushLit(kroslot* result);
    void dump(int level) override;
    void dumpLiteral(int level);
    void dumpPushLit(int level);

    KroSymbol* symbol() const { return slot.asSymbol(); }
    // The function, array or dictionary that a compound literal holds; null for any other.
    KroParseNode* tree() const { return slot.asRawPointer<KroParseNode>(); }

    kroslot slot;
};

// Declarations

enum AccessorFlags { noAccessors = 0, hasGetter = 1, hasSetter = 2 };

struct KroVarDefNode final : NodeOfKind<NodeKind::varDef> {
    KroVarDefNode(KroSlotNode* varName, KroParseNode* defaultValue = nullptr, int flags = noAccessors)
        : varName(varName), defaultValue(defaultValue), flags(flags)
    {
    }

    void compile(kroslot* result) override;
    void compileArg(kroslot* result);
    void dump(int level) override;
    // Whether the initial value takes code. `initial`, unless null, receives the literal value or nil.
    bool hasExpr(kroslot* initial);

    KroSlotNode* varName;
    KroParseNode* defaultValue;
    int flags;
    bool drop = true; // whether storing the initial value pops it
};

enum class VarKind { instance = 0, classVar = 1, constant = 3, local = 5 };

struct KroVarListNode final : NodeOfKind<NodeKind::varList> {
    KroVarListNode(KroVarDefNode* varDefs, VarKind varKind) : varDefs(varDefs), varKind(varKind) {}
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroVarDefNode* varDefs;
    VarKind varKind;
};

// Moves the definitions of a whole list of `var` statements into the first, and answers that.
KroVarListNode* catVarLists(KroVarListNode* varlists);

struct KroArgListNode final : NodeOfKind<NodeKind::argList> {
    explicit KroArgListNode(KroVarDefNode* varDefs, KroSlotNode* rest = nullptr)
        : varDefs(varDefs), rest(rest)
    {
    }
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroVarDefNode* varDefs;
    KroSlotNode* rest;
};

// Definitions

struct KroBlockNode final : NodeOfKind<NodeKind::block> {
    KroBlockNode(KroArgListNode* arglist, KroVarListNode* varlist, KroParseNode* body,
                 bool isTopLevel = false);
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroArgListNode* arglist;
    KroVarListNode* varlist;
    KroParseNode* body;
    bool isTopLevel; // a command line, or a function written as closed
    int beginCharPos;
};

struct KroMethodNode final : NodeOfKind<NodeKind::method> {
    KroMethodNode(KroSlotNode* methodName, KroSlotNode* primitiveName, KroArgListNode* arglist,
                  KroVarListNode* varlist, KroParseNode* body, bool isClassMethod)
        : methodName(methodName),
          primitiveName(primitiveName),
          arglist(arglist),
          varlist(catVarLists(varlist)),
          body(body),
          isClassMethod(isClassMethod)
    {
    }
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroSlotNode* methodName;
    KroSlotNode* primitiveName;
    KroArgListNode* arglist;
    KroVarListNode* varlist;
    KroParseNode* body;
    bool isClassMethod;
    bool isExtension = false; // which allows it to replace a method
};

struct KroClassNode final : NodeOfKind<NodeKind::classDef> {
    KroClassNode(KroSlotNode* className, KroSlotNode* superClassName, KroVarListNode* varlists,
                 KroMethodNode* methods, KroSlotNode* indexType)
        : className(className),
          superClassName(superClassName),
          indexType(indexType),
          varlists(varlists),
          methods(methods)
    {
    }
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroSlotNode* className;
    KroSlotNode* superClassName;
    KroSlotNode* indexType;
    KroVarListNode* varlists;
    KroMethodNode* methods;
};

struct KroClassExtNode final : NodeOfKind<NodeKind::classExtension> {
    KroClassExtNode(KroSlotNode* className, KroMethodNode* methods) : className(className), methods(methods)
    {
    }
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroSlotNode* className;
    KroMethodNode* methods;
};

// Calls

// The `_` that stands for an argument of a partial application.
struct KroCurryArgNode final : NodeOfKind<NodeKind::curryArg> {
    static constexpr int unnumbered = -1;
    void compile(kroslot* result) override;
    void dump(int level) override;

    int argNumber = unnumbered;
};

struct KroPushKeyArgNode final : NodeOfKind<NodeKind::pushKeyArg> {
    KroPushKeyArgNode(KroSlotNode* selector, KroParseNode* expr) : selector(selector), expr(expr) {}
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroSlotNode* selector;
    KroParseNode* expr;
};

// Whatever an underscore among its operands turns into a function.
struct KroCallNodeBase : KroParseNode {
    using KroParseNode::KroParseNode;
    void compile(kroslot* result) final;
    void compilePartialApplication(int numCurryArgs, kroslot* result);
    virtual void compileCall(kroslot* result) = 0;
    // Numbers the underscores from left to right and answers how many there are.
    virtual int isPartialApplication() = 0;
};

struct KroCallNodeBase2 : KroCallNodeBase {
    using KroCallNodeBase::KroCallNodeBase;
    int isPartialApplication() final;

    KroSlotNode* selector = nullptr;
    KroParseNode* arglist = nullptr; // the receiver first
    KroPushKeyArgNode* keyarglist = nullptr;
};

struct KroCallNode final : NodeOfKind<NodeKind::call, KroCallNodeBase2> {
    KroCallNode(KroSlotNode* selector, KroParseNode* arglist, KroPushKeyArgNode* keyarglist = nullptr,
                KroParseNode* blocklist = nullptr);
    void compileCall(kroslot* result) override;
    void dump(int level) override;
};

// Its arguments are the two operands and the adverb, if there is one.
struct KroBinopCallNode final : NodeOfKind<NodeKind::binopCall, KroCallNodeBase2> {
    KroBinopCallNode(KroSlotNode* selector, KroParseNode* left, KroParseNode* right, KroParseNode* adverb);
    void compileCall(kroslot* result) override;
    void dump(int level) override;
};

struct KroSetterNode final : NodeOfKind<NodeKind::setter, KroCallNodeBase> {
    KroSetterNode(KroSlotNode* selector, KroParseNode* receiver, KroParseNode* value)
        : selector(selector), receiver(receiver), value(value)
    {
    }
    void compileCall(kroslot* result) override;
    int isPartialApplication() override;
    void dump(int level) override;

    KroSlotNode* selector; // without its underscore
    KroParseNode* receiver;
    KroParseNode* value;
};

// Collections. The elements of a dictionary are its keys and values in turn.

struct KroDynListNode final : NodeOfKind<NodeKind::dynList, KroCallNodeBase> {
    KroDynListNode(KroSlotNode* className, KroParseNode* elements) : className(className), elements(elements)
    {
    }
    void compileCall(kroslot* result) override;
    int isPartialApplication() override;
    void dump(int level) override;

    KroSlotNode* className;
    KroParseNode* elements;
};

struct KroDynDictNode final : NodeOfKind<NodeKind::dynDict, KroCallNodeBase> {
    explicit KroDynDictNode(KroParseNode* elements) : elements(elements) {}
    void compileCall(kroslot* result) override;
    int isPartialApplication() override;
    void dump(int level) override;

    KroParseNode* elements;
};

struct KroLitListNode final : NodeOfKind<NodeKind::litList> {
    KroLitListNode(KroSlotNode* className, KroParseNode* elements) : className(className), elements(elements)
    {
    }
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroSlotNode* className;
    KroParseNode* elements;
};

struct KroLitDictNode final : NodeOfKind<NodeKind::litDict> {
    explicit KroLitDictNode(KroParseNode* elements) : elements(elements) {}
    void compile(kroslot* result) override;
    void dump(int level) override {}

    KroParseNode* elements;
};

// Statements

// `expr1; expr2`. A sequence of any length is a chain of these through `expr1`.
struct KroDropNode final : NodeOfKind<NodeKind::drop> {
    KroDropNode(KroParseNode* expr1, KroParseNode* expr2) : expr1(expr1), expr2(expr2) {}
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroParseNode* expr1;
    KroParseNode* expr2;
};

struct KroAssignNode final : NodeOfKind<NodeKind::assign> {
    KroAssignNode(KroSlotNode* varName, KroParseNode* expr) : varName(varName), expr(expr) {}
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroSlotNode* varName;
    KroParseNode* expr;
    bool drop = false; // set by a sequence that has no use for the value
};

struct KroMultiAssignVarListNode final : NodeOfKind<NodeKind::multiAssignVarList> {
    KroMultiAssignVarListNode(KroSlotNode* varNames, KroSlotNode* rest) : varNames(varNames), rest(rest) {}
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroSlotNode* varNames;
    KroSlotNode* rest;
};

struct KroMultiAssignNode final : NodeOfKind<NodeKind::multiAssign> {
    KroMultiAssignNode(KroMultiAssignVarListNode* varList, KroParseNode* expr) : varList(varList), expr(expr)
    {
    }
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroMultiAssignVarListNode* varList;
    KroParseNode* expr;
};

struct KroReturnNode final : NodeOfKind<NodeKind::methodReturn> {
    explicit KroReturnNode(KroParseNode* expr) : expr(expr) {}
    void compile(kroslot* result) override;
    void dump(int level) override;

    KroParseNode* expr; // null returns `this`
};

// The end of a function's body, which answers the value before it.
struct KroBlockReturnNode final : NodeOfKind<NodeKind::blockReturn> {
    void compile(kroslot* result) override {}
    void dump(int level) override;
};

KroSlotNode* newKroSlotNode(kroslot value);
// Each takes a slot node, or else the tree of a compound literal.
KroSlotNode* newKroLiteralNode(KroSlotNode* node, KroParseNode* tree = nullptr);
KroSlotNode* newKroPushLitNode(KroSlotNode* node, KroParseNode* tree = nullptr);
KroSlotNode* newKroPushNameNode(KroSlotNode* node);

// Each answers null, or false, for a node of another shape.
KroSlotNode* asPushLit(KroParseNode* node);
KroBlockNode* asFunctionLiteral(KroParseNode* node);
KroSymbol* pushedName(KroParseNode* node);
bool isPushOf(KroParseNode* node, kroslot value);
bool isThisObjNode(KroParseNode* node);
bool isSuperObjNode(KroParseNode* node);
// The call that a parenthesised range becomes.
KroCallNode* asSeries(KroParseNode* node);
