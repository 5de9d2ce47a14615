// Two views of the tree below a group: printed for a person, and as a reply for a program.
#pragma once

#include "server/plugin_api/node.h"

namespace server {

class ReplyBuilder;

// Has a running group print its tree during its next block. Paused groups inside it show no children.
void Group_DumpTree(Group* group);
void Group_DumpTreeAndControls(Group* group);

// Adds the group and then, depth first, every node below it.
void Group_QueryTree(const Group* group, ReplyBuilder& reply);
void Group_QueryTreeAndControls(const Group* group, ReplyBuilder& reply);

} // namespace server
