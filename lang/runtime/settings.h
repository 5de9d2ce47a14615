// Switches of the language that outlast a compilation. Under the language lock, or before the first one.
#pragma once

#include "foundation/files/folders.h"

// The environment that hosts the language. It decides which "qzide_" folders are compiled.
inline const char* gIdeName = kNoIdeName;

// Whether code that is compiled from now on marks its tail calls.
inline bool gGenerateTailCallByteCodes = true;
