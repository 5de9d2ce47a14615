// Calling a method's primitive. The pushed arguments are fitted to the count that the handler declares.
// When it fails or throws, the thread records why and the method's own byte codes run with those arguments.
#pragma once

struct KroMethod;
struct VMGlobals;

void doPrimitive(VMGlobals* g, KroMethod* method, int numArgsPushed);

// A primitive without a keyword handler finds the keywords' values in their positions.
void doPrimitiveWithKeys(VMGlobals* g, KroMethod* method, int numArgsPushed, int numKeyArgsPushed);
