// The byte-code loop trusts its code as the compiler writes it: every index in range, every jump onto
// an instruction, never a pop below its frame nor a push beyond the room that the frame reserves, and no
// way off the end. Code from anywhere else, as in an archive, must show all that before it may run.
//
// The check follows every path through the code, with the depth of the stack on each. The loop
// instructions that only the hand-written methods of counted loops use are refused.
#pragma once

#include "lang/runtime/classes/layouts.h"

#include <string>

// What is wrong with the definition's code, or an empty text when it is sound. Its receiver is an
// instance of `receiverClass`, whose variables it may read and, but for those that the interpreter keeps,
// write. The definitions around it, in its `context`, bound its outer variables; they are checked on
// their own.
std::string findCodeFault(const KroBlock* def, const KroClass* receiverClass);
