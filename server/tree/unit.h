// The engine's side of a unit: placing it in its synth's block, silencing it, and its done actions.
#pragma once

#include "server/plugin_api/unit.h"

namespace server {

struct UnitSpec;

// The bytes that `Unit_New` takes.
size_t Unit_AllocSize(const UnitSpec& spec);

// Places a unit, not yet connected or constructed, at `memory`, and advances that past it.
Unit* Unit_New(World* world, const UnitSpec& spec, char*& memory);

void Unit_ZeroOutputs(Unit* unit, int numSamples);

// From its next block on the unit is silent and has its done flag set.
void Unit_End(Unit* unit);
void Unit_EndCalc(Unit* unit, int numSamples);

// Pauses or ends the unit's synth, and by some actions its neighbours or its group.
void Unit_DoneAction(int action, Unit* unit);

} // namespace server
