// The primitives behind NetAddr, registered together with those of the in-process server.
#pragma once

// Also closes the connections of the library that has just gone.
void init_OSC_primitives();
