// Keyword arguments are matched to argument names after the positional ones are bound, so a keyword wins
// over a positional value. One that matches nothing is dropped.
#pragma once

#include "lang/runtime/objects/layouts.h"
#include "lang/runtime/vm_globals.h"

// Whether a keyword that matches nothing is reported.
inline bool gKeywordError = true;

// A send counts its slots in one byte.
inline constexpr int maxKeywordPairs = 128;

// Stores each pair's value at its name's position in `arguments`, if that lies inside.
void bindKeywords(const KroBlock* def, std::span<const kroslot> pairs, std::span<kroslot> arguments);

// Rewrites a keyword send on the stack as a plain one of `count` slots: positional arguments, then the
// method's defaults, with the keywords' values in their places.
void placeKeywords(VMGlobals* g, const KroMethod* method, int numArgsPushed, int numKeyArgsPushed, int count);

// The same with room for all that the method declares and all that was passed; answers that count.
int keywordFixStack(VMGlobals* g, const KroMethod* method, int numArgsPushed, int numKeyArgsPushed);
