// The second pass over the class library compiles every class after its superclass, then the extensions,
// and links the result into a class tree and a method table.
#pragma once

#include "lang/compiler/library/pass_one.h"

// Goes on after an error, so that one run reports them all. True when there was none.
bool passTwo(LibraryOutline& outline);
