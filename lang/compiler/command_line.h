// Compiling text while the library runs: the road of everything that a user evaluates.
#pragma once

#include <string_view>

struct KroBlock;
struct VMGlobals;

// Under the language lock. Answers a closed FunctionDef, or null after posting what is wrong or that the
// text holds no code; `compileErrors` tells the two apart. Nothing refers to the answer yet, so the caller
// must not collect before something does.
KroBlock* compileCommandLine(VMGlobals* g, std::string_view text);

// "_CompileExpression": a Function of the interpreter's argument. On failure nil replaces the receiver.
int prCompileString(VMGlobals* g, int numArgsPushed);
