// The byte-code loop.
#pragma once

struct VMGlobals;

// Runs from the current frame until there is none, or the run is abandoned through `escapeJump`.
void Interpret(VMGlobals* g);
