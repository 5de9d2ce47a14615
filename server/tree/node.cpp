/*
 * Makes nodes, links them into the doubly linked child lists of groups, and destroys them. A node
 * enters the ID table in `Node_New` and the tree through `Link`. `Node_Delete` passes it to the
 * destructor of its kind, and `Node_Dtor` then unlinks it, drops it from the table and frees its
 * block. Pausing, resuming and ending work by swapping the calc function that the parent group
 * calls.
 */
#include "server/tree/node.h"

#include "server/core/error_codes.h"
#include "server/core/world.h"
#include "server/tree/graph.h"
#include "server/tree/group.h"

namespace server {
namespace {

bool IsRoot(const Node* node)
{
    return node->mID == kRootNodeID;
}

// A null neighbour makes the node the head or the tail, so the parent's own pointer is set
// instead. The root has no parent, so placing a node beside it ends here with nothing changed.
void Link(Node* node, Group* parent, Node* prev, Node* next)
{
    if (!parent || IsRoot(node))
        return;
    node->mParent = parent;
    node->mPrev = prev;
    node->mNext = next;
    (prev ? prev->mNext : parent->mHead) = node;
    (next ? next->mPrev : parent->mTail) = node;
}

void Resume(Node* node)
{
    if (node->mCalcFunc != Node_NullCalc)
        return;
    // What ran before the pause is not remembered, so a trace that was pending at the pause is
    // lost.
    node->mCalcFunc = node->mIsGroup ? Group_Calc : Graph_Calc;
    Node_StateMsg(node, NodeState::on);
}

void Pause(Node* node)
{
    if (node->mCalcFunc == Node_NullCalc || node->mCalcFunc == Graph_NullFirstCalc)
        return;
    const Graph* graph = AsGraph(node);
    // `Resume` turns `Node_NullCalc` into `Graph_Calc`, which would run units that were never
    // constructed. A synth still awaiting construction therefore gets a calc function of its own.
    node->mCalcFunc = graph && Graph_AwaitsConstruction(graph) ? Graph_NullFirstCalc : Node_NullCalc;
    Node_StateMsg(node, NodeState::off);
}

} // namespace

Node* World_GetNode(World* world, int32_t id)
{
    const HiddenWorld& hidden = *world->mHiddenWorld;
    // The last node is kept as an ID and looked up afresh, so no pointer is left behind when it is
    // destroyed.
    return hidden.mNodeTable.Get(id == kAutomaticNodeID ? hidden.mRecentNodeID : id);
}

Graph* World_GetGraph(World* world, int32_t id)
{
    return AsGraph(World_GetNode(world, id));
}

Group* World_GetGroup(World* world, int32_t id)
{
    return AsGroup(World_GetNode(world, id));
}

bool World_AddNode(World* world, Node* node)
{
    return world->mHiddenWorld->mNodeTable.Add(node);
}

bool World_RemoveNode(World* world, Node* node)
{
    return world->mHiddenWorld->mNodeTable.Remove(node);
}

int32_t World_NextAutoNodeID(World* world)
{
    constexpr uint32_t kSignBit = 0x80000000;
    int32_t& counter = world->mHiddenWorld->mAutoNodeID;
    // Unsigned arithmetic lets the counter wrap: 0x80000000 less 8 is 0x7FFFFFF8, and the sign bit
    // makes that 0xFFFFFFF8, or -8 again.
    return counter = static_cast<int32_t>((static_cast<uint32_t>(counter) - kAutoNodeIDStep) | kSignBit);
}

int Node_New(World* world, NodeDef* def, int32_t id, Node** outNode)
{
    if (id == kAutomaticNodeID)
        id = World_NextAutoNodeID(world);
    else if (id < 0)
        return errReservedNodeID;
    if (World_GetNode(world, id))
        return errDuplicateNodeID;

    auto* node = static_cast<Node*>(World_Alloc(world, def->mAllocSize));
    *node = {.mID = id, .mHash = Hash(id), .mWorld = world, .mDef = def};
    if (!World_AddNode(world, node)) {
        World_Free(world, node);
        return errTooManyNodes;
    }
    // Set only on success, so after a failure -1 still means the node made before.
    world->mHiddenWorld->mRecentNodeID = id;
    *outNode = node;
    return errNone;
}

void Node_Dtor(Node* node)
{
    // The message reads the node's ID and links, so it must precede the unlinking and the freeing.
    Node_StateMsg(node, NodeState::end);
    Node_Remove(node);
    World_RemoveNode(node->mWorld, node);
    World_Free(node->mWorld, node);
}

void Node_Remove(Node* node)
{
    Group* parent = node->mParent;
    if (!parent)
        return;
    (node->mPrev ? node->mPrev->mNext : parent->mHead) = node->mNext;
    (node->mNext ? node->mNext->mPrev : parent->mTail) = node->mPrev;
    // With the parent cleared, a second removal does nothing, as when `Node_Dtor` follows
    // `Node_Replace`.
    node->mPrev = node->mNext = node->mParent = nullptr;
}

void Group_AddHead(Group* group, Node* node)
{
    Link(node, group, nullptr, group->mHead);
}

void Group_AddTail(Group* group, Node* node)
{
    Link(node, group, group->mTail, nullptr);
}

// Among children A, B and C, position 1 lands between A and B. Zero or less means the head, and a
// position past the end means the tail.
void Group_Insert(Group* group, Node* node, int position)
{
    Node* next = group->mHead;
    for (; next && position > 0; --position)
        next = next->mNext;
    Link(node, group, next ? next->mPrev : group->mTail, next);
}

void Node_AddBefore(Node* node, Node* target)
{
    Link(node, target->mParent, target->mPrev, target);
}

void Node_AddAfter(Node* node, Node* target)
{
    Link(node, target->mParent, target, target->mNext);
}

void Node_Replace(Node* node, Node* target)
{
    // In these cases `Node_AddAfter` would link nothing, and the target would be destroyed with no
    // successor.
    if (!target->mParent || IsRoot(node))
        return;
    // Linking comes first because removal clears the target's links, which give the place.
    Node_AddAfter(node, target);
    Node_Remove(target);
    Node_Delete(target);
}

void Node_Add(Node* node, AddAction action, Node* target)
{
    switch (action) {
    case AddAction::head:
        return Group_AddHead(static_cast<Group*>(target), node);
    case AddAction::tail:
        return Group_AddTail(static_cast<Group*>(target), node);
    case AddAction::before:
        return Node_AddBefore(node, target);
    case AddAction::after:
        return Node_AddAfter(node, target);
    case AddAction::replace:
        return Node_Replace(node, target);
    }
}

bool Node_IsWithin(const Node* node, const Node* ancestor)
{
    while (node && node != ancestor)
        node = node->mParent;
    return node != nullptr;
}

void Node_Delete(Node* node)
{
    if (IsRoot(node))
        return;
    if (node->mIsGroup)
        Group_Dtor(static_cast<Group*>(node));
    else
        Graph_Dtor(static_cast<Graph*>(node));
}

// The node stays linked and allocated until its group runs, so a synth can end itself from its own
// units. In a paused group it waits until that group resumes.
void Node_End(Node* node)
{
    if (IsRoot(node))
        ForEachChild(static_cast<Group*>(node), Node_End);
    else
        node->mCalcFunc = Node_Delete;
}

// Its address is also the mark by which `Resume` and `Pause` know a paused node.
void Node_NullCalc(Node*) {}

void Node_SetRun(Node* node, int run)
{
    if (run)
        Resume(node);
    else
        Pause(node);
}

void Node_Trace(Node* node)
{
    if (node->mIsGroup)
        Group_Trace(static_cast<Group*>(node));
    else
        Graph_Trace(static_cast<Graph*>(node));
}

} // namespace server
