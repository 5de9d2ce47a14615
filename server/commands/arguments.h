// The kinds of argument that several commands share: nodes, add actions, controls and their values.
#pragma once

#include "foundation/osc/osc_reader.h"
#include "server/tree/controls.h"
#include "server/tree/node.h"

namespace server {

// Whether there are enough bytes left for an item of `count` arguments.
inline bool HasRoomFor(const qz_msg_iter& msg, int count)
{
    return msg.remain() >= count * static_cast<int>(sizeof(int32_t));
}

// In a message without tags, no argument counts as a string where a number could stand.
inline bool NextIsString(const qz_msg_iter& msg)
{
    return msg.nextTag('i') == 's';
}

// Reads a node ID, or a path and the ID where it starts. The path's steps are 'h' and 't' for a group's head
// and tail, 'p' and 'n' for the previous and next node, and 'u' for the parent. Null when there is no such
// node, or it is of the other kind.
Node* Msg_GetNode(World* world, qz_msg_iter& msg);
Graph* Msg_GetGraph(World* world, qz_msg_iter& msg);
Group* Msg_GetGroup(World* world, qz_msg_iter& msg);

inline bool AddsIntoTarget(AddAction action)
{
    return action == AddAction::head || action == AddAction::tail;
}

// Reads the node that an add action refers to, and answers an `ErrorCode`: `errGroupNotFound` where a
// group is needed, and otherwise `errorIfMissing`.
int Msg_GetTarget(World* world, qz_msg_iter& msg, AddAction action, int errorIfMissing, Node** outTarget);

// Reads one control, by index or by name.
ControlRange Msg_GetControl(qz_msg_iter& msg);

// The bus that a text like "c12" or "a3" names. The letter alone is `kUnmap`.
int64_t BusOfMapping(const char* text);

// Inside brackets, whether ']' and a text that maps nothing use up a control as a value does.
enum class Gaps { takeAControl, takeNone };

// Applies "control value" and "control [values...]" items to the end of the message. A value is a number
// or a mapping; anything else ends the list.
void ApplyControlPairs(Node* node, qz_msg_iter& msg, Gaps gaps);

// Applies "control count values..." items to the end of the message.
void ApplyControlRuns(Node* node, qz_msg_iter& msg);

} // namespace server
