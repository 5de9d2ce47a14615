// The base of the parse tree, and the lists that its nodes form. Nodes come from one pool that is
// freed as a whole once their tree has been compiled; no destructor ever runs.
#pragma once

#include "foundation/memory/advancing_alloc_pool.h"
#include "lang/runtime/objects/slot.h"

#include <cstdint>
#include <new>
#include <utility>

enum class NodeKind : uint8_t {
    classDef = 0,
    classExtension = 1,
    method = 2,
    block = 3,
    slot = 4,
    varList = 5,
    varDef = 6,
    dynDict = 7,
    dynList = 8,
    litList = 9,
    litDict = 10,
    argList = 14,
    literal = 16,
    pushLit = 17,
    pushName = 18,
    pushKeyArg = 19,
    call = 20,
    binopCall = 21,
    drop = 22,
    assign = 23,
    multiAssign = 24,
    multiAssignVarList = 25,
    setter = 26,
    curryArg = 27,
    methodReturn = 28,
    blockReturn = 29,
};

struct KroParseNode {
    explicit KroParseNode(NodeKind kind);

    // Emits the node's code. A node that stands for a constant leaves it in `result` instead.
    virtual void compile(kroslot* result) = 0;
    // Posts the node and those that follow it in its list as an outline.
    virtual void dump(int level) = 0;

    KroParseNode* next = nullptr;
    KroParseNode* tail = this; // kept true in the head of a list only
    // Where the lexer stood when the node was made, which may be one token further on.
    int line;
    int charPos;
    NodeKind kind;
    bool parens = false;

protected:
    ~KroParseNode() = default;
};

// The node as a `Node`, or null when it is of another kind or null itself.
template <typename Node>
Node* nodeAs(KroParseNode* node)
{
    return node && node->kind == Node::nodeKind ? static_cast<Node*>(node) : nullptr;
}

extern AdvancingAllocPool gParseNodePool;
void initParserPool();
void freeParserPool();

template <typename Node, typename... Arguments>
Node* newNode(Arguments&&... arguments)
{
    return new (gParseNodePool.Alloc(sizeof(Node))) Node(std::forward<Arguments>(arguments)...);
}

// Appends list `b` to list `a`; either may be null.
KroParseNode* linkNextNode(KroParseNode* a, KroParseNode* b);
KroParseNode* linkAfterHead(KroParseNode* head, KroParseNode* node);
// Stores and answers the new head, whose `tail` is not kept true.
KroParseNode* reverseNodeList(KroParseNode** list);
int nodeListLength(const KroParseNode* list);

template <typename Node>
Node* linkNextNode(Node* a, Node* b)
{
    return static_cast<Node*>(linkNextNode(static_cast<KroParseNode*>(a), static_cast<KroParseNode*>(b)));
}

// The nodes of a list, all of the head's type, for a range-based loop.
template <typename Node>
struct NodeList {
    struct Iterator {
        Node* node;
        Node* operator*() const { return node; }
        void operator++() { node = static_cast<Node*>(node->next); }
        bool operator==(const Iterator&) const = default;
    };

    Node* head;
    Iterator begin() const { return {head}; }
    Iterator end() const { return {nullptr}; }
};

template <typename Node>
NodeList<Node> eachNode(Node* head)
{
    return {head};
}

void dumpNodeList(KroParseNode* first);

void nodePostErrorLine(const KroParseNode* node);
// Posts an error and the line of `node`, and counts it.
[[gnu::format(printf, 2, 3)]] void compileError(const KroParseNode* node, const char* format, ...);

// The position in its file of the line on which `node` lies.
int nodeLinePosition(const KroParseNode* node);
