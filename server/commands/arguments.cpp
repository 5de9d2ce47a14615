/*
 * Turns message arguments into nodes and control changes. The readers move the message on as they
 * go, so callers must read in the order in which the arguments were sent. `ApplyControlPairs` and
 * `ApplyControlRuns` read a control and then its values, which `ApplyValue` sets as numbers or
 * maps to buses.
 */
#include "server/commands/arguments.h"

#include "server/core/error_codes.h"
#include "server/core/packed_name.h"

namespace server {
namespace {

Node* Step(Node* node, char direction)
{
    // Null for a node that is no group, so 'h' and 't' end the path there. An unknown letter stays
    // at the same node.
    const Group* group = AsGroup(node);
    switch (direction) {
    case 'h':
        return group ? group->mHead : nullptr;
    case 't':
        return group ? group->mTail : nullptr;
    case 'p':
        return node->mPrev;
    case 'n':
        return node->mNext;
    case 'u':
        return node->mParent;
    default:
        return node;
    }
}

// Sets or maps a control by the next argument. False when that does neither.
bool ApplyValue(Node* node, const ControlRange& control, qz_msg_iter& msg)
{
    if (!NextIsString(msg)) {
        const float value = msg.getf();
        // A malformed number is not applied, but it still uses up its control.
        if (!msg.malformed)
            Node_SetControl(node, control, value);
        return true;
    }
    const char* text = msg.gets();
    if (!text || (text[0] != 'c' && text[0] != 'a'))
        return false;
    (text[0] == 'c' ? Node_MapControl : Node_MapAudioControl)(node, control, BusOfMapping(text));
    return true;
}

bool IsValueTag(char tag)
{
    return tag == 'f' || tag == 'i' || tag == 'd' || tag == 's';
}

// Applies one value or one array. False when the list cannot go on.
bool ApplyValues(Node* node, ControlRange control, qz_msg_iter& msg, Gaps gaps)
{
    const bool gapsCount = gaps == Gaps::takeAControl;
    int depth = 0;
    // A value outside brackets ends the loop after one round. Control 3 followed by [0.1, 0.2]
    // sets controls 3 and 4.
    do {
        const char tag = msg.nextTag('f');
        if (tag == '[') {
            msg.skip();
            ++depth;
        } else if (tag == ']' && depth > 0) {
            msg.skip();
            --depth;
            control.first += gapsCount;
        } else if (IsValueTag(tag) && msg.remain()) {
            control.first += ApplyValue(node, control, msg) || gapsCount;
        } else {
            return false;
        }
    } while (depth > 0);
    return true;
}

} // namespace

Node* Msg_GetNode(World* world, qz_msg_iter& msg)
{
    const char* path = NextIsString(msg) ? msg.gets() : "";
    Node* node = path ? World_GetNode(world, msg.geti()) : nullptr;
    // With the path "hn" and ID 5, the walk goes to the head of group 5 and then to the node after
    // it; a null step ends it.
    while (node && *path)
        node = Step(node, *path++);
    return node;
}

Graph* Msg_GetGraph(World* world, qz_msg_iter& msg)
{
    return AsGraph(Msg_GetNode(world, msg));
}

Group* Msg_GetGroup(World* world, qz_msg_iter& msg)
{
    return AsGroup(Msg_GetNode(world, msg));
}

int Msg_GetTarget(World* world, qz_msg_iter& msg, AddAction action, int errorIfMissing, Node** outTarget)
{
    *outTarget = Msg_GetNode(world, msg);
    if (AddsIntoTarget(action))
        return AsGroup(*outTarget) ? errNone : errGroupNotFound;
    return *outTarget ? errNone : errorIfMissing;
}

ControlRange Msg_GetControl(qz_msg_iter& msg)
{
    if (!NextIsString(msg))
        return {.first = msg.geti()};
    const char* name = msg.gets();
    return {.name = PackName(name ? name : "")};
}

int64_t BusOfMapping(const char* text)
{
    constexpr int64_t kBeyondEveryBus = int64_t{1} << 32;
    if (!text[1])
        return kUnmap;
    int64_t bus = 0;
    // Clamped on each digit, so a long number cannot overflow. "c12" goes 1, 12; reading stops at
    // the first character that is no digit.
    for (const char* digit = text + 1; *digit >= '0' && *digit <= '9'; ++digit)
        bus = std::min(bus * 10 + (*digit - '0'), kBeyondEveryBus);
    return bus;
}

void ApplyControlPairs(Node* node, qz_msg_iter& msg, Gaps gaps)
{
    while (HasRoomFor(msg, 2)) {
        if (!ApplyValues(node, Msg_GetControl(msg), msg, gaps))
            return;
    }
}

void ApplyControlRuns(Node* node, qz_msg_iter& msg)
{
    while (msg.remain()) {
        ControlRange control = Msg_GetControl(msg);
        // Ends early when the values run out; a count of 0 or less applies none. The result of
        // `ApplyValue` is ignored, so a text that maps nothing still takes a control.
        for (int32_t count = msg.geti(); count > 0 && msg.remain(); --count, ++control.first)
            ApplyValue(node, control, msg);
    }
}

} // namespace server
