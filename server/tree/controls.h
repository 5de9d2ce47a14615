// Setting and mapping the controls of synths. What is done to a group is done to every synth below it, and
// a control or bus that does not exist is passed over. Indexes are 64 bits wide, so that no sum of a
// message's numbers can wrap.
#pragma once

#include "server/plugin_api/node.h"

#include <optional>

namespace server {

// In place of a bus: the control reads its own value again.
inline constexpr int64_t kUnmap = -1;

// Consecutive controls, counted from the synth's first control or from a named one.
struct ControlRange {
    std::optional<QZ_NamedObj> name;
    int64_t first = 0;
    int64_t count = 1;
};

// Setting a control also unmaps it.
void Node_SetControl(Node* node, const ControlRange& controls, float value);

// Consecutive controls read consecutive buses, except that `kUnmap` unmaps them all.
void Node_MapControl(Node* node, const ControlRange& controls, int64_t firstBus);
void Node_MapAudioControl(Node* node, const ControlRange& controls, int64_t firstBus);

// The first control's own value, whatever it is mapped to. Nothing when the synth has no such control.
std::optional<float> Graph_GetControl(const Graph* graph, const ControlRange& controls);

} // namespace server
