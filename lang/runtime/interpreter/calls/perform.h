// The primitives that send a message whose selector is computed. Each rearranges the stack into an ordinary
// send and makes it, or fails before anything has changed.
#pragma once

struct VMGlobals;

// The first argument is a selector, or a message: an Array or List of a selector and its first arguments.
int objectPerform(VMGlobals* g, int numArgsPushed);
int objectPerformWithKeys(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed);
int objectSuperPerform(VMGlobals* g, int numArgsPushed);
int objectSuperPerformWithKeys(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed);

// The first argument is a selector; a last one that is an Array or a List stands for its elements.
int objectPerformList(VMGlobals* g, int numArgsPushed);
int objectSuperPerformList(VMGlobals* g, int numArgsPushed);

// The only argument is a message.
int objectPerformSelList(VMGlobals* g, int numArgsPushed);
