// The commands that set, map and read the controls of synths.
#include "server/commands/arguments.h"
#include "server/commands/immediate_handlers.h"
#include "server/core/world.h"

namespace server {
namespace {

using MapFunc = void (*)(Node*, const ControlRange&, int64_t firstBus);

// Whether each item of a command ends with a count, or stands for one control.
enum class Items { single, counted };

// An item is a control, a bus and, when counted, a count, so the bus must be read before the
// count. After the node, "5 10 3" gives `map` a range of 3 controls from control 5, with 10 as the
// first bus. When too little is left for another item the loop ends, and the answer is still
// errNone.
int MapControls(World* world, qz_msg_iter& msg, MapFunc map, Items items)
{
    Node* node = Msg_GetNode(world, msg);
    if (!node)
        return errNodeNotFound;
    while (HasRoomFor(msg, items == Items::counted ? 3 : 2)) {
        ControlRange controls = Msg_GetControl(msg);
        const int32_t bus = msg.geti();
        if (items == Items::counted)
            controls.count = msg.geti();
        map(node, controls, bus);
    }
    return errNone;
}

// Reads a control, and adds it to the reply the way it was asked for.
ControlRange EchoControl(qz_msg_iter& msg, ReplyBuilder& reply)
{
    // The name is read through a copy of the reader, so `msg` still stands at the control and
    // Msg_GetControl reads that same argument. The range it answers holds an index, from which the
    // name could not be given back.
    const char* name = NextIsString(msg) ? qz_msg_iter(msg).gets() : nullptr;
    const ControlRange control = Msg_GetControl(msg);
    if (name)
        reply.AddString(name);
    else
        reply.AddInt(static_cast<int32_t>(control.first));
    return control;
}

// The reply has the form of the command that would set the values: "/s_getn" 1000 2 3 is answered
// with "/n_setn" 1000 2 3 and the values of controls 2, 3 and 4.
int GetControls(World* world, qz_msg_iter& msg, ReplyAddress* sender, Items items)
{
    const Graph* graph = Msg_GetGraph(world, msg);
    if (!graph)
        return errNodeNotFound;
    ReplyBuilder& reply = world->mHiddenWorld->mReply;
    reply.Begin(items == Items::counted ? "/n_setn" : "/n_set");
    reply.AddInt(graph->mID);
    while (HasRoomFor(msg, 1)) {
        ControlRange control = EchoControl(msg, reply);
        int32_t count = 1;
        if (items == Items::counted) {
            count = msg.geti();
            reply.AddInt(count);
        }
        // The count comes from the message and may be huge, so a full reply ends the loop, and
        // Send then answers errFailed. A count of zero or less adds no values. A control that has
        // no value is sent as 0, which keeps the values in step with the count.
        for (; count > 0 && !reply.Overflowed(); --count, ++control.first)
            reply.AddFloat(Graph_GetControl(graph, control).value_or(0));
    }
    return reply.Send(world, sender);
}

} // namespace

int meth_n_set(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    Node* node = Msg_GetNode(world, msg);
    if (!node)
        return errNodeNotFound;
    ApplyControlPairs(node, msg, Gaps::takeNone);
    return errNone;
}

int meth_n_setn(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    Node* node = Msg_GetNode(world, msg);
    if (!node)
        return errNodeNotFound;
    ApplyControlRuns(node, msg);
    return errNone;
}

int meth_n_fill(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    Node* node = Msg_GetNode(world, msg);
    if (!node)
        return errNodeNotFound;
    while (HasRoomFor(msg, 3)) {
        ControlRange controls = Msg_GetControl(msg);
        controls.count = msg.geti();
        // A string in place of the number asks for a mapping if it begins with 'c'. Another string
        // is still consumed by gets(), so the reader stands at the next item.
        if (!NextIsString(msg))
            Node_SetControl(node, controls, msg.getf());
        else if (const char* text = msg.gets(); text && text[0] == 'c')
            Node_MapControl(node, controls, BusOfMapping(text));
    }
    return errNone;
}

int meth_n_map(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return MapControls(world, msg, Node_MapControl, Items::single);
}

int meth_n_mapn(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return MapControls(world, msg, Node_MapControl, Items::counted);
}

int meth_n_mapa(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return MapControls(world, msg, Node_MapAudioControl, Items::single);
}

int meth_n_mapan(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return MapControls(world, msg, Node_MapAudioControl, Items::counted);
}

int meth_s_get(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return GetControls(world, msg, sender, Items::single);
}

int meth_s_getn(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return GetControls(world, msg, sender, Items::counted);
}

} // namespace server
