// The commands that make, free, pause and describe nodes.
#include "server/commands/arguments.h"
#include "server/commands/immediate_handlers.h"
#include "server/core/world.h"
#include "server/definitions/library.h"
#include "server/tree/graph.h"
#include "server/tree/group.h"
#include "server/tree/tree_reports.h"

namespace server {
namespace {

// Reads the target of a new node, and answers an `ErrorCode`. Nothing can stand beside the root.
int ReadPlace(World* world, qz_msg_iter& msg, AddAction action, int errorIfMissing, Node** outTarget)
{
    if (action > AddAction::replace)
        return errFailed;
    if (const int error = Msg_GetTarget(world, msg, action, errorIfMissing, outTarget))
        return error;
    // A place beside the target needs the target's parent, which the root lacks. Callers may
    // therefore use `target->mParent` once this has succeeded.
    return AddsIntoTarget(action) || (*outTarget)->mParent ? errNone : errFailed;
}

// Leaves the reader at the control settings.
int NewSynth(World* world, qz_msg_iter& msg, Graph** outGraph)
{
    const char* name = msg.gets();
    if (!name)
        return errWrongArgType;
    const int32_t id = msg.geti();
    const auto action = static_cast<AddAction>(msg.geti());
    // The definition and the place are both checked before Graph_New, so a failure up to there
    // leaves no synth to undo.
    GraphDef* def = World_GetGraphDef(world, PackName(name));
    if (!def) {
        qzprintf("*** ERROR: SynthDef %.1024s not found\n", name);
        return errSynthDefNotFound;
    }

    Node* target;
    if (const int error = ReadPlace(world, msg, action, errNodeNotFound, &target))
        return error;
    if (const int error = Graph_New(world, def, id, outGraph))
        return error;
    Node_Add(*outGraph, action, target);
    Node_StateMsg(*outGraph, NodeState::go);
    return errNone;
}

// Asking again for a group that is already in the right parent is no error.
Group* GroupAlreadyInPlace(World* world, int32_t id, AddAction action, const Node* target)
{
    // A replacement is never already in place, since its target would still have to go. For the
    // other actions only the parent is compared: a group asked for at the head but standing third
    // stays third.
    Group* group = action == AddAction::replace ? nullptr : World_GetGroup(world, id);
    const Node* parent = AddsIntoTarget(action) ? target : target->mParent;
    return group && group->mParent == parent ? group : nullptr;
}

int NewGroup(World* world, qz_msg_iter& msg)
{
    const int32_t id = msg.geti();
    const auto action = static_cast<AddAction>(msg.geti());
    Node* target;
    if (const int error = ReadPlace(world, msg, action, errTargetNodeNotFound, &target))
        return error;

    Group* group = nullptr;
    const int error = Group_New(world, id, &group);
    // The automatic ID names no particular group, so a duplicate is looked up only for an ID that
    // the sender chose. If the group found is not in the right parent, `group` stays null and the
    // duplicate error is answered.
    if (error == errNone)
        Node_Add(group, action, target);
    else if (error == errDuplicateNodeID && id != kAutomaticNodeID)
        group = GroupAlreadyInPlace(world, id, action, target);
    if (!group)
        return error;
    // A group that was already there is announced too, so a sender that waits for this message
    // gets it either way.
    Node_StateMsg(group, NodeState::go);
    return errNone;
}

// `act` may read further arguments from the same reader, as meth_n_run does, and must then leave
// it at the next ID. Each node is looked up only after the action on the one before, so no pointer
// is kept across a deletion. An ID that is not found ends the command, and the nodes before it
// stay changed.
template <class Action>
int ForEachNamedNode(World* world, qz_msg_iter& msg, Action act)
{
    while (msg.remain()) {
        Node* node = Msg_GetNode(world, msg);
        if (!node)
            return errNodeNotFound;
        act(node);
    }
    return errNone;
}

template <class Action>
int ForEachNamedGroup(World* world, qz_msg_iter& msg, Action act)
{
    while (msg.remain()) {
        Group* group = Msg_GetGroup(world, msg);
        if (!group)
            return errGroupNotFound;
        act(group);
    }
    return errNone;
}

} // namespace

int meth_s_new(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    Graph* graph;
    if (const int error = NewSynth(world, msg, &graph))
        return error;
    // The synth is already in the tree and announced when its controls are set. The reader stands
    // at the first setting, where NewSynth left it.
    ApplyControlPairs(graph, msg, Gaps::takeAControl);
    return errNone;
}

int meth_s_newargs(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    Graph* graph;
    if (const int error = NewSynth(world, msg, &graph))
        return error;
    ApplyControlRuns(graph, msg);
    return errNone;
}

int meth_g_new(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    // The groups are made one by one, so an item can name as its target a group that an earlier
    // item made. If one fails, those before it remain.
    while (msg.remain()) {
        if (const int error = NewGroup(world, msg))
            return error;
    }
    return errNone;
}

int meth_s_noid(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    while (msg.remain()) {
        Graph* graph = Msg_GetGraph(world, msg);
        // An ID without a synth is skipped and the rest are still handled, whereas the commands
        // built on ForEachNamedNode stop there.
        if (const int error = graph ? Graph_RemoveID(world, graph) : errNone)
            return error;
    }
    return errNone;
}

int meth_n_free(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return ForEachNamedNode(world, msg, Node_Delete);
}

int meth_n_run(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    // The flag follows its node: "/n_run" 1000 0 1001 1 passes 0 for node 1000 and 1 for node
    // 1001.
    return ForEachNamedNode(world, msg, [&msg](Node* node) { Node_SetRun(node, msg.geti()); });
}

int meth_n_trace(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return ForEachNamedNode(world, msg, Node_Trace);
}

int meth_n_query(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return ForEachNamedNode(world, msg, [](Node* node) { Node_StateMsg(node, NodeState::info); });
}

int meth_g_freeAll(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return ForEachNamedGroup(world, msg, Group_DeleteAll);
}

int meth_g_deepFree(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return ForEachNamedGroup(world, msg, Group_DeepFreeGraphs);
}

int meth_g_dumpTree(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    // The flag is read after its group has been found, and it picks which of the two dumps is
    // called with that group.
    return ForEachNamedGroup(world, msg, [&msg](Group* group) {
        (msg.geti() ? Group_DumpTreeAndControls : Group_DumpTree)(group);
    });
}

int meth_g_queryTree(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    // All groups share the engine's one reply builder, so each reply must be sent before Begin
    // clears it for the next. ForEachNamedGroup does not serve here, as it has no way to stop when
    // Send fails.
    ReplyBuilder& reply = world->mHiddenWorld->mReply;
    while (msg.remain()) {
        const Group* group = Msg_GetGroup(world, msg);
        if (!group)
            return errGroupNotFound;
        const bool withControls = msg.geti() != 0;
        reply.Begin("/g_queryTree.reply");
        // The flag tells the receiver whether controls are listed. It goes out as 0 or 1, so a 5
        // in the query comes back as 1.
        reply.AddInt(withControls);
        (withControls ? Group_QueryTreeAndControls : Group_QueryTree)(group, reply);
        if (const int error = reply.Send(world, sender))
            return error;
    }
    return errNone;
}

} // namespace server
