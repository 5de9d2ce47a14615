// Keyword arguments are matched to argument names after the positional ones are bound, so a keyword wins
// over a positional value. One that matches nothing is dropped.
#pragma once

#include "lang/runtime/classes/layouts.h"
#include "lang/runtime/vm_globals.h"

// Whether a keyword that matches nothing is reported.
inline bool gKeywordError = true;

inline int positionalCount(int numArgsPushed, int numKeyArgsPushed)
{
    return numArgsPushed - 2 * numKeyArgsPushed;
}

// Pushes the method's defaults for the positions `first` to `end` - 1, and nil where it declares none.
void pushDefaults(VMGlobals* g, const KroMethod* method, int first, int end);

// Binds the keywords of the send that has just entered the current frame.
void bindFrameKeywords(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed);

// Rewrites a keyword send on the stack as a plain one of `count` slots: positional arguments, then the
// method's defaults, with the keywords' values in their places.
void placeKeywords(VMGlobals* g, const KroMethod* method, int numArgsPushed, int numKeyArgsPushed, int count);

// The same with room for all that the method declares and all that was passed; answers that count.
int keywordFixStack(VMGlobals* g, const KroMethod* method, int numArgsPushed, int numKeyArgsPushed);
