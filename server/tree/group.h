// A group: the node that runs other nodes, from its head to its tail.
#pragma once

#include "server/tree/node.h"

namespace server {

// Makes an empty, running group that is linked nowhere, and answers an `ErrorCode`.
int Group_New(World* world, int32_t id, Group** outGroup);
void Group_Dtor(Group* group);

// The calc function of a running group.
void Group_Calc(Node* group);
void Group_Trace(Group* group);

// Both destroy at once: every child, and every synth at any depth.
void Group_DeleteAll(Group* group);
void Group_DeepFreeGraphs(Group* group);

} // namespace server
