/*
 * Supplies what all parse nodes share: pool storage, a source position taken at construction,
 * singly linked lists and error reports. The pool must be set up before the first node is made,
 * and freeing it ends every node at once. Lists grow in constant time through the `tail` of their
 * head, so appending works only on heads.
 */
#include "lang/compiler/syntax/parse_node.h"

#include "foundation/streams/string_buffer.h"
#include "lang/compiler/compilation.h"
#include "lang/compiler/source/source_text.h"
#include "lang/runtime/memory/pools.h"
#include "lang/runtime/post/post.h"

AdvancingAllocPool gParseNodePool;

KroParseNode::KroParseNode(NodeKind kind) : line(gSource.lineno), charPos(gSource.charno()), kind(kind) {}

void initParserPool()
{
    constexpr size_t chunkSize = 32000;
    constexpr size_t bigThreshold = 2000;
    gParseNodePool.Init(kro_pool_compile, chunkSize, chunkSize, bigThreshold);
}

void freeParserPool()
{
    gParseNodePool.FreeAll();
}

// Joining `a, b` and `c, d` hangs `c` on `b`, then makes `d` the tail of `a`. The old tail must be
// used before it is replaced.
KroParseNode* linkNextNode(KroParseNode* a, KroParseNode* b)
{
    if (!a || !b)
        return a ? a : b;
    a->tail->next = b;
    a->tail = b->tail;
    return a;
}

// `node` must stand alone, as its `next` is overwritten. Behind a lone head it becomes the tail,
// or later appends would lose it.
KroParseNode* linkAfterHead(KroParseNode* head, KroParseNode* node)
{
    if (!head->next)
        head->tail = node;
    node->next = std::exchange(head->next, node);
    return head;
}

// `*list` is emptied first and then collects the nodes, each put in front of the last.
KroParseNode* reverseNodeList(KroParseNode** list)
{
    KroParseNode* rest = std::exchange(*list, nullptr);
    while (KroParseNode* node = rest) {
        rest = node->next;
        node->next = std::exchange(*list, node);
    }
    return *list;
}

int nodeListLength(const KroParseNode* list)
{
    int length = 0;
    for (; list; list = list->next)
        ++length;
    return length;
}

void nodePostErrorLine(const KroParseNode* node)
{
    postErrorLine(node->line, gSource.linestarts[node->line], node->charPos);
}

void compileError(const KroParseNode* node, const char* format, ...)
{
    QZ_StringBuffer message;
    va_list arguments;
    va_start(arguments, format);
    message.vappendf(format, arguments);
    va_end(arguments);
    message.append('\0');

    // The finished text goes through `%s` so that a percent sign in it is not read as a format.
    error("%s", message.data());
    nodePostErrorLine(node);
    ++compileErrors;
}

int nodeLinePosition(const KroParseNode* node)
{
    return gSource.linestarts[node->line] + gSource.errCharPosOffset;
}
