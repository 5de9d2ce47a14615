/*
 * Checks the linked lists in which the parser collects its nodes: each node points to the next,
 * and the head also keeps the tail, so that appending needs no walk. The tests build short lists
 * from the parser pool, join, insert into or reverse them, and compare node addresses to show that
 * the nodes themselves are relinked.
 */
#include "lang/compiler/syntax/parse_node.h"
#include "lang/compiler/syntax/parse_nodes.h"
#include "lang/runtime/memory/pools.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class NodeLists : public testing::Test {
protected:
    NodeLists()
    {
        kro_init_mem_pools();
        initParserPool();
    }
    // The nodes live in the parser pool and are released with it, so no test deletes one.
    ~NodeLists() override { freeParserPool(); }

    static KroParseNode* list(int length)
    {
        KroParseNode* head = nullptr;
        for (int i = 0; i < length; ++i)
            head = linkNextNode(head, newNode<KroBlockReturnNode>());
        return head;
    }

    static std::vector<KroParseNode*> nodesOf(KroParseNode* head)
    {
        std::vector<KroParseNode*> nodes;
        for (; head; head = head->next)
            nodes.push_back(head);
        return nodes;
    }
};

TEST_F(NodeLists, AJoinedListKeepsItsTailInTheHead)
{
    KroParseNode* three = list(3);
    KroParseNode* two = list(2);
    KroParseNode* lastOfTwo = two->tail;
    EXPECT_EQ(linkNextNode(three, two), three);
    EXPECT_EQ(nodeListLength(three), 5);
    EXPECT_EQ(three->tail, lastOfTwo);
    // A null on either side leaves the other list as the answer, which lets list() start from a
    // null head.
    EXPECT_EQ(linkNextNode(nullptr, two), two);
    EXPECT_EQ(linkNextNode(two, nullptr), two);
    EXPECT_EQ(nodeListLength(nullptr), 0);

    KroParseNode* single = list(1);
    KroParseNode* inserted = list(1);
    // Inserting behind a lone head must move the tail to the new node. The second insertion lands
    // between two nodes, and there the tail must stay.
    linkAfterHead(single, inserted);
    EXPECT_EQ(nodesOf(single), (std::vector{single, inserted}));
    EXPECT_EQ(single->tail, inserted);
    KroParseNode* between = list(1);
    linkAfterHead(single, between);
    EXPECT_EQ(nodesOf(single), (std::vector{single, between, inserted}));
    EXPECT_EQ(single->tail, inserted);
}

TEST_F(NodeLists, AReversedListIsStoredAndAnswered)
{
    KroParseNode* head = list(3);
    const std::vector<KroParseNode*> forward = nodesOf(head);
    // The new head is both stored through the pointer and returned. For a single node it is the
    // same node, whose next must stay null.
    KroParseNode* reversed = reverseNodeList(&head);
    EXPECT_EQ(reversed, head);
    EXPECT_EQ(nodesOf(head), (std::vector{forward[2], forward[1], forward[0]}));

    KroParseNode* one = list(1);
    KroParseNode* only = one;
    EXPECT_EQ(reverseNodeList(&one), only);
    EXPECT_EQ(one->next, nullptr);
}

TEST_F(NodeLists, TheDefinitionsOfEachVarStatementJoinTheFirst)
{
    std::vector<KroVarDefNode*> definitions;
    KroVarListNode* lists = nullptr;
    // Three statements with 2, 1 and 2 definitions must end as one list of five, in source order,
    // under the first statement's node.
    for (const int length : {2, 1, 2}) {
        KroVarDefNode* head = nullptr;
        for (int i = 0; i < length; ++i) {
            definitions.push_back(newNode<KroVarDefNode>(newKroSlotNode(o_nil)));
            head = linkNextNode(head, definitions.back());
        }
        lists = linkNextNode(lists, newNode<KroVarListNode>(head, VarKind::local));
    }
    EXPECT_EQ(catVarLists(lists), lists);
    std::vector<KroVarDefNode*> joined;
    for (KroVarDefNode* definition : eachNode(lists->varDefs))
        joined.push_back(definition);
    EXPECT_EQ(joined, definitions);
}

} // namespace
