// The definitions that a world knows by name, for the engine thread. A definition that leaves the library
// lives on until its last synth ends, and is then freed on the driver thread.
#pragma once

#include "server/definitions/graph_def.h"

namespace server {

GraphDef* World_GetGraphDef(World* world, const QZ_NamedObj& name);

// Takes over a list of freshly read definitions. Each replaces the one of its name.
void GraphDef_Define(World* world, GraphDef* list);

// Takes out the named definition, if there is one, with its variants.
void GraphDef_Remove(World* world, const QZ_NamedObj& name);
void World_FreeAllGraphDefs(World* world);

// Both count on the main definition.
void GraphDef_Retain(GraphDef* def);
void GraphDef_Release(World* world, GraphDef* def);

// Queues the definitions that found the queue to the driver thread full.
void GraphDef_RetryDeletions(World* world);

} // namespace server
