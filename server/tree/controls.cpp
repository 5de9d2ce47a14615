/*
 * Sets, maps and reads synth controls through a pointer per control, which leads either to the
 * control's own value or into a bus. The `Node_` functions visit each synth at or below the node,
 * and `ForEachControl` cuts the requested range down to the controls that synth has. Mapping
 * leaves the own value in place, so unmapping brings it back.
 */
#include "server/tree/controls.h"

#include "server/definitions/graph_def.h"
#include "server/plugin_api/world.h"
#include "server/tree/node.h"

namespace server {
namespace {

// Calls `visit(index, position in the range)` for each of the controls that the synth has.
template <class Visit>
void ForEachControl(const Graph* graph, const ControlRange& controls, Visit visit)
{
    int64_t first = controls.first;
    if (controls.name) {
        // Looked up for each synth, since definitions may keep the same name at different indexes.
        // A synth without it is skipped.
        const ParamSpec* param = Graph_BaseDef(graph).mParamsByName->Get(*controls.name);
        if (!param)
            return;
        first += param->mIndex;
    }
    const int64_t end = std::min<int64_t>(first + controls.count, graph->mNumControls);
    // Positions count from the uncut start, which keeps controls and buses paired. For `first` -2,
    // `count` 5 and four controls, indexes 0 to 2 are visited with positions 2 to 4.
    for (int64_t index = std::max<int64_t>(first, 0); index < end; ++index)
        visit(index, index - first);
}

// Pointer and kind change together, so that the kind tells truly what the pointer leads to.
void SetSource(Graph* graph, int64_t index, float* source, ControlSourceKind kind)
{
    graph->mControlSources[index] = source;
    graph->mControlSourceKinds[index] = kind;
}

void Unmap(Graph* graph, int64_t index)
{
    SetSource(graph, index, &graph->mControls[index], kOwnValue);
}

void Graph_SetControl(Graph* graph, int64_t index, float value)
{
    graph->mControls[index] = value;
    Unmap(graph, index);
}

void Graph_MapControl(Graph* graph, int64_t index, int64_t bus)
{
    // A bus past the end leaves the control as it was, with any earlier mapping. Negative buses
    // have been dealt with in `MapRange`.
    if (bus < graph->mWorld->mControlBusCount)
        SetSource(graph, index, graph->mWorld->mControlBus + bus, kControlBusSource);
}

void Graph_MapAudioControl(Graph* graph, int64_t index, int64_t bus)
{
    if (bus < graph->mWorld->mAudioBusCount)
        SetSource(graph, index, World_AudioBus(graph->mWorld, bus), kAudioBusSource);
}

void MapRange(Node* node, const ControlRange& controls, int64_t firstBus,
              void (*map)(Graph*, int64_t index, int64_t bus))
{
    ForEachGraph(node, [&](Graph* graph) {
        ForEachControl(graph, controls, [&](int64_t index, int64_t position) {
            // `kUnmap` needs its own test, or position 1 would read bus 0. From another negative
            // start such as -3, positions 0 to 2 are unmapped and position 3 reads bus 0.
            if (firstBus == kUnmap || firstBus + position < 0)
                Unmap(graph, index);
            else
                map(graph, index, firstBus + position);
        });
    });
}

} // namespace

void Node_SetControl(Node* node, const ControlRange& controls, float value)
{
    ForEachGraph(node, [&](Graph* graph) {
        ForEachControl(graph, controls,
                       [&](int64_t index, int64_t) { Graph_SetControl(graph, index, value); });
    });
}

void Node_MapControl(Node* node, const ControlRange& controls, int64_t firstBus)
{
    MapRange(node, controls, firstBus, Graph_MapControl);
}

void Node_MapAudioControl(Node* node, const ControlRange& controls, int64_t firstBus)
{
    MapRange(node, controls, firstBus, Graph_MapAudioControl);
}

std::optional<float> Graph_GetControl(const Graph* graph, const ControlRange& controls)
{
    std::optional<float> value;
    // The count is left at its default of 1, so at most one control is visited.
    ForEachControl(graph, {controls.name, controls.first},
                   [&](int64_t index, int64_t) { value = graph->mControls[index]; });
    return value;
}

} // namespace server
