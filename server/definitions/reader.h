// Parses synth-definition data, which comes from outside and is trusted in nothing. All numbers are
// big-endian, counts and indexes take 16 bits, and a name is a length byte and its characters.
//
//   data        "QZgf", int32 version (0 or 1), count, definitions
//   definition  name; count, float constants; count, float initial values; count, parameters;
//               count, units; in version 1 also count, variants
//   parameter   name, control index
//   unit        name, int8 rate, input count, output count, special index, inputs, an int8 rate per output
//   input       index of an earlier unit and of its output; or -1 and the index of a constant
//   variant     name, a float per control
#pragma once

#include <span>

namespace server {

struct GraphDef;
struct World;

// Puts the data's definitions in front of the list, the last one first. Data of another kind or of a later
// version adds nothing. An error throws std::runtime_error and leaves the list as it was.
GraphDef* GraphDefLib_Read(World* world, std::span<const char> data, GraphDef* list);

} // namespace server
