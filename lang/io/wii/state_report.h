// A remote's state as the eighteen arguments of "prHandleEvent": the buttons, four values of the pointer,
// four of motion, eight of the expansion, and the battery. What is switched off gives zeros.
#pragma once

#include "lang/io/wii/wii_protocol.h"
#include "lang/runtime/objects/slot.h"

struct VMGlobals;

// Its Arrays are made without collecting.
std::vector<kroslot> stateReport(VMGlobals* g, const WiiState& state, const WiiSwitches& switches);
