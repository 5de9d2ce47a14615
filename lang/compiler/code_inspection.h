// Questions about code that has been compiled.
#pragma once

struct KroBlock;
struct KroSymbol;

// Whether the definition's own code sends the selector. The functions inside it are not searched.
bool detectSendSelectorIn(const KroBlock* def, const KroSymbol* selector);

// How many names the definition `level` steps outward has for arguments and for variables; none when
// the chain of contexts ends before that.
void numBlockTemps(const KroBlock* def, int level, int* numArgNames, int* numVarNames);
