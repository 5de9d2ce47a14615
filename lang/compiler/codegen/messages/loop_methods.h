// The counting loops of numbers and arrays are run by instructions of their own. Their methods get those
// instructions whatever their source says; only the declarations count, as the loop's variables.
#pragma once

struct KroMethod;
struct KroParseNode;

// False, with nothing emitted, for any other method. Too small a frame is an error at `node`.
bool compileLoopMethod(const KroParseNode* node, const KroMethod* method);
