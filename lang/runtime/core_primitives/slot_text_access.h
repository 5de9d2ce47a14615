// Reads a Symbol or a String into a C buffer, for the libraries that want one.
#pragma once

#include "lang/runtime/objects/slot.h"

// -1 for any other value.
int slotStrLen(kroslot slot);

// Cuts the text to fit, with its NUL. Any other value gives primWrongType and writes nothing.
int slotStrVal(kroslot slot, char* buffer, int bufferSize);

// A length byte and up to 255 characters; the buffer holds 256.
int slotPStrVal(kroslot slot, unsigned char* buffer);
