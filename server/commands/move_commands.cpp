// The commands that move nodes within the tree. None of them lets a group get inside itself.
#include "server/commands/arguments.h"
#include "server/commands/immediate_handlers.h"
#include "server/core/print.h"

namespace server {
namespace {

enum class Announce { always, ifParentChanged };

// Answers an `ErrorCode`. A move beside the node itself or beside the root is no move, and no error.
int Move(Node* node, AddAction action, Node* target, Announce announce = Announce::always)
{
    const Node* oldParent = node->mParent;
    const Node* newParent = AddsIntoTarget(action) ? target : target->mParent;
    if (!AddsIntoTarget(action) && (target == node || !newParent))
        return errNone;
    if (Node_IsWithin(newParent, node))
        return errFailed;

    Node_Remove(node);
    Node_Add(node, action, target);
    if (announce == Announce::always || newParent != oldParent)
        Node_StateMsg(node, NodeState::move);
    return errNone;
}

// Of consecutive items for one node only the last is carried out. An impossible item is skipped.
int MoveBeside(World* world, qz_msg_iter& msg, AddAction action)
{
    Node* pendingNode = nullptr;
    Node* pendingTarget = nullptr;
    while (msg.remain()) {
        Node* node = Msg_GetNode(world, msg);
        Node* target = Msg_GetNode(world, msg);
        if (!node || !target)
            continue;
        if (pendingNode && pendingNode != node)
            Move(pendingNode, action, pendingTarget);
        pendingNode = node;
        pendingTarget = target;
    }
    if (pendingNode)
        Move(pendingNode, action, pendingTarget);
    return errNone;
}

int MoveInto(World* world, qz_msg_iter& msg, AddAction action, Announce announce)
{
    while (msg.remain()) {
        Group* group = Msg_GetGroup(world, msg);
        if (!group)
            return errGroupNotFound;
        Node* node = Msg_GetNode(world, msg);
        if (!node)
            return errNodeNotFound;
        if (const int error = Move(node, action, group, announce))
            return error;
    }
    return errNone;
}

// Null when the arguments are used up.
Node* NextExistingNode(World* world, qz_msg_iter& msg)
{
    while (msg.remain()) {
        if (Node* node = Msg_GetNode(world, msg))
            return node;
        qzprintf("Warning Node not found\n");
    }
    return nullptr;
}

} // namespace

int meth_n_before(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return MoveBeside(world, msg, AddAction::before);
}

int meth_n_after(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return MoveBeside(world, msg, AddAction::after);
}

int meth_g_head(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return MoveInto(world, msg, AddAction::head, Announce::ifParentChanged);
}

int meth_g_tail(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return MoveInto(world, msg, AddAction::tail, Announce::always);
}

int meth_n_order(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    auto action = static_cast<AddAction>(msg.geti());
    if (action > AddAction::after)
        return errFailed;
    Node* target;
    if (const int error = Msg_GetTarget(world, msg, action, errTargetNodeNotFound, &target))
        return error;

    Node* node = NextExistingNode(world, msg);
    if (!node)
        return errNodeNotFound;
    // The first node goes where the action says, and each of the others after the one before it.
    for (; node; node = NextExistingNode(world, msg)) {
        const Announce announce = AddsIntoTarget(action) ? Announce::ifParentChanged : Announce::always;
        if (const int error = node->mParent ? Move(node, action, target, announce) : errNone)
            return error;
        action = AddAction::after;
        target = node;
    }
    return errNone;
}

} // namespace server
