// The primitives that evaluate a Function. Each enters a frame, whose return delivers the answer, or fails
// with primWrongType before anything has changed.
#pragma once

#include "lang/runtime/objects/object.h"

struct VMGlobals;

int blockValue(VMGlobals* g, int numArgsPushed);
int blockValueWithKeys(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed);

// Missing arguments are looked up by name in the current environment.
int blockValueEnvir(VMGlobals* g, int numArgsPushed);
int blockValueEnvirWithKeys(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed);

// A last argument that is an Array or a List stands for its elements.
int blockValueArray(VMGlobals* g, int numArgsPushed);
int blockValueArrayEnvir(VMGlobals* g, int numArgsPushed);

// Only those two classes themselves are spread into arguments.
bool isArrayOrList(kroslot value);

// Of an Array or a List; null for a List whose `array` is no Array.
const KroObject* arrayOfList(kroslot list);
