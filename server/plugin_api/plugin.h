// Everything that a plug-in sees of the server. A plug-in is a shared object named "*.qzx" that defines
// `load` and registers its units, commands and buffer generators there. The records of these headers are
// a binary interface: fields are only ever added at the end.
//
// Plug-ins are C++ built with exceptions, because `rtAlloc` throws through their frames.
//
// The engine leaves the following to the plug-ins, which must all agree on it:
// - An audio bus is never cleared. A writer whose bus is not stamped with the current `mBlockCounter`
//   copies its block there and stamps it; otherwise it adds. A bus that is not stamped reads as silence.
// - A control bus holds its value. A writer sets and stamps it.
// - The special index of a unit that reads its synth's controls is the first control that it reads.
// - A unit that writes a buffer raises the buffer's `mChangeCount` when there is something new to show.
#pragma once

#include "foundation/numbers/rgen.h"
#include "foundation/osc/osc_reader.h"
#include "server/plugin_api/interface_table.h"
#include "server/plugin_api/node.h"
#include "server/plugin_api/snd_buf.h"
#include "server/plugin_api/unit.h"
#include "server/plugin_api/world.h"

// Called once per process, before any world runs. The table lives as long as the process.
extern "C" [[gnu::visibility("default")]] void load(server::InterfaceTable* table);
