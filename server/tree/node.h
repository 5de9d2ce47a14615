// Making, linking, pausing and destroying nodes. Everything in this folder is for the engine thread.
// Every node that a command can name is in the tree, and only the root has no parent.
#pragma once

#include "server/core/notifications.h"
#include "server/plugin_api/node.h"

namespace server {

inline constexpr int32_t kRootNodeID = 0;
// Asks for an automatic ID when a node is made, and means the node made last when one is looked up.
inline constexpr int32_t kAutomaticNodeID = -1;
// Automatic IDs are the negative multiples of this.
inline constexpr int32_t kAutoNodeIDStep = 8;

enum class AddAction : uint32_t { head, tail, before, after, replace };

inline Group* AsGroup(Node* node)
{
    return node && node->mIsGroup ? static_cast<Group*>(node) : nullptr;
}

inline Graph* AsGraph(Node* node)
{
    return node && !node->mIsGroup ? static_cast<Graph*>(node) : nullptr;
}

// `visit` may destroy the child that it is given.
template <class Visit>
void ForEachChild(const Group* group, Visit visit)
{
    for (Node* child = group->mHead; child;) {
        Node* next = child->mNext;
        visit(child);
        child = next;
    }
}

// Visits the node if it is a synth, or else every synth below it.
template <class Visit>
void ForEachGraph(Node* node, const Visit& visit)
{
    if (Group* group = AsGroup(node))
        ForEachChild(group, [&visit](Node* child) { ForEachGraph(child, visit); });
    else
        visit(static_cast<Graph*>(node));
}

// Null when there is no such node, or it is of the other kind.
Node* World_GetNode(World* world, int32_t id);
Graph* World_GetGraph(World* world, int32_t id);
Group* World_GetGroup(World* world, int32_t id);

bool World_AddNode(World* world, Node* node);
bool World_RemoveNode(World* world, Node* node);
int32_t World_NextAutoNodeID(World* world);

// Makes a node that has its ID and is linked nowhere, and answers an `ErrorCode`.
int Node_New(World* world, NodeDef* def, int32_t id, Node** outNode);
// The last step of destroying a group or a synth.
void Node_Dtor(Node* node);

void Node_Remove(Node* node);

// These link a node that is linked nowhere. They leave the root alone, and place nothing beside it.
void Group_AddHead(Group* group, Node* node);
void Group_AddTail(Group* group, Node* node);
void Group_Insert(Group* group, Node* node, int position);
void Node_AddBefore(Node* node, Node* target);
void Node_AddAfter(Node* node, Node* target);
void Node_Replace(Node* node, Node* target);
// For the first two actions the target is a group.
void Node_Add(Node* node, AddAction action, Node* target);

// Whether `node` is `ancestor` or lies somewhere below it.
bool Node_IsWithin(const Node* node, const Node* ancestor);

// Destroys the node now, a group with all that is in it; the root stays. As a calc function it marks a node
// that has ended.
void Node_Delete(Node* node);
// Has the node destroyed when its group next comes to it. For the root, that goes for each child.
void Node_End(Node* node);

// The calc function of a paused node.
void Node_NullCalc(Node* node);
void Node_SetRun(Node* node, int run);

// Has a running node print its next block.
void Node_Trace(Node* node);

// Installs `next` in place of a calc function that was meant for one block, unless that block has since
// paused or ended the node.
inline void Node_EndOneBlockCalc(Node* node, NodeCalcFunc oneBlock, NodeCalcFunc next)
{
    if (node->mCalcFunc == oneBlock)
        node->mCalcFunc = next;
}

// These notify the clients. A full queue drops the notification, and a rendering sends none.
void Node_StateMsg(Node* node, NodeState state);
void Node_SendTrigger(Node* node, int triggerID, float value);
void Node_SendReply(Node* node, int replyID, const char* cmdName, int numValues, const float* values);
void Node_SendReply(Node* node, int replyID, const char* cmdName, float value);

} // namespace server
