// A synth: the node that runs the units of one definition. Its record, arrays and units share one block of
// the real-time pool. The units are constructed in its first block. A unit that throws, as one does when
// the pool is exhausted, ends its own synth and nothing else.
#pragma once

#include "server/tree/node.h"

namespace server {

struct GraphDef;

// Makes a synth that has its initial control values and is linked nowhere, and answers an `ErrorCode`.
int Graph_New(World* world, GraphDef* def, int32_t id, Graph** outGraph);
void Graph_Dtor(Graph* graph);

// The calc functions of a synth that is new, new and paused, and running.
void Graph_FirstCalc(Node* graph);
void Graph_NullFirstCalc(Node* graph);
void Graph_Calc(Node* graph);

bool Graph_AwaitsConstruction(const Graph* graph);
void Graph_Trace(Graph* graph);

// Gives the synth an automatic ID in place of its own, and answers an `ErrorCode`.
int Graph_RemoveID(World* world, Graph* graph);

} // namespace server
