// The handlers of the core primitive group that need nothing of the interpreter's insides, by the file
// that defines them. The group's table gives them their names and places.
#pragma once

#include "lang/runtime/objects/slot.h"

// Declared only, since the handlers take it by pointer. A handler such as prUGenCodeString wraps
// both of its parameters in a PrimitiveCall, through which it reads the receiver and the numbered
// arguments. What it returns is a result code, such as primOk, primFailed or primWrongType; the
// value for the language is set separately, through the call's answer.
struct VMGlobals;

// object_queries.cpp
int objectClass(VMGlobals* g, int numArgsPushed);
int objectHash(VMGlobals* g, int numArgsPushed);
int objectIdentical(VMGlobals* g, int numArgsPushed);
int objectNotIdentical(VMGlobals* g, int numArgsPushed);
int objectIsKindOf(VMGlobals* g, int numArgsPushed);
int objectIsMemberOf(VMGlobals* g, int numArgsPushed);
int prObjectRespondsTo(VMGlobals* g, int numArgsPushed);
int prObjectPointsTo(VMGlobals* g, int numArgsPushed);
int prObjectIsMutable(VMGlobals* g, int numArgsPushed);
int prObjectIsPermanent(VMGlobals* g, int numArgsPushed);
int prAllClasses(VMGlobals* g, int numArgsPushed);
// Whether a permanent object may hold the value.
bool IsSimpleLiteralSlot(kroslot slot);

// instances.cpp
int basicNew(VMGlobals* g, int numArgsPushed);
int basicNewClear(VMGlobals* g, int numArgsPushed);
int basicNewCopyArgsToInstanceVars(VMGlobals* g, int numArgsPushed);
int instVarSize(VMGlobals* g, int numArgsPushed);
int instVarAt(VMGlobals* g, int numArgsPushed);
int instVarPut(VMGlobals* g, int numArgsPushed);

// shallow_copy.cpp
int prObjectShallowCopy(VMGlobals* g, int numArgsPushed);
int prObjectCopyImmutable(VMGlobals* g, int numArgsPushed);
int prObjectCopyRange(VMGlobals* g, int numArgsPushed);
int prObjectCopySeries(VMGlobals* g, int numArgsPushed);

// deep_copy.cpp
int prDeepCopy(VMGlobals* g, int numArgsPushed);
// Follows Arrays and plain objects that are mutable, starting at the receiver, and answers an
// Array of the HashedCollections it met. It does not go into Functions, Threads, Frames, the
// Process, the Interpreter or a Server. The graph walker must be gone before a collection may run,
// so the handler closes its scope first and calls CollectIfDue last. It fails when the class
// HashedCollection does not exist.
int prObjectHashedParts(VMGlobals* g, int numArgsPushed);
// Makes objects permanent in a second pass, after the walk has accepted all of them. One open
// Function, Thread, Frame, Method, Process or Interpreter in the graph is enough to refuse, with a
// message and primFailed. A FunctionDef passes only if it is immutable already. Objects that are
// permanent beforehand are left out of the walk.
int prDeepFreeze(VMGlobals* g, int numArgsPushed);

// object_text.cpp
int prObjectString(VMGlobals* g, int numArgsPushed);
int prAsCompileString(VMGlobals* g, int numArgsPushed);
int prArrayAppendNumbersText(VMGlobals* g, int numArgsPushed);
int prFloat_AsStringPrec(VMGlobals* g, int numArgsPushed);
int prClassString(VMGlobals* g, int numArgsPushed);
int prPostString(VMGlobals* g, int numArgsPushed);
int prPostLine(VMGlobals* g, int numArgsPushed);

// code_template.cpp
int prUGenCodeString(VMGlobals* g, int numArgsPushed);

// function_defs.cpp
int prFunctionDefAsFunction(VMGlobals* g, int numArgsPushed);
int prFunctionDefIsClosed(VMGlobals* g, int numArgsPushed);
int prFunctionDefIsWithinClosed(VMGlobals* g, int numArgsPushed);
int prFunctionDefDumpContexts(VMGlobals* g, int numArgsPushed);
int prFunDef_NumArgs(VMGlobals* g, int numArgsPushed);
int prFunDef_NumVars(VMGlobals* g, int numArgsPushed);
int prFunDef_VarArgs(VMGlobals* g, int numArgsPushed);
int prDumpByteCodes(VMGlobals* g, int numArgsPushed);

// debug_frames.cpp
int prGetBackTrace(VMGlobals* g, int numArgsPushed);

// diagnostics.cpp
int objectDump(VMGlobals* g, int numArgsPushed);
int prPostClassTree(VMGlobals* g, int numArgsPushed);
int prDumpBackTrace(VMGlobals* g, int numArgsPushed);
int prDumpDetailedBackTrace(VMGlobals* g, int numArgsPushed);
int prDumpStack(VMGlobals* g, int numArgsPushed);
int prStackDepth(VMGlobals* g, int numArgsPushed);
int prTotalFree(VMGlobals* g, int numArgsPushed);
int prLargestFreeBlock(VMGlobals* g, int numArgsPushed);
int dumpGCinfo(VMGlobals* g, int numArgsPushed);
int dumpGCdumpGrey(VMGlobals* g, int numArgsPushed);
int dumpGCdumpSet(VMGlobals* g, int numArgsPushed);
int prGCSanity(VMGlobals* g, int numArgsPushed);
int prGetTailCallOptimize(VMGlobals* g, int numArgsPushed);
int prSetTailCallOptimize(VMGlobals* g, int numArgsPushed);
int prKeywordError(VMGlobals* g, int numArgsPushed);
int prCanCallOS(VMGlobals* g, int numArgsPushed);
// For the debugging hooks that the library may call and that have no effect.
int prDoNothing(VMGlobals* g, int numArgsPushed);

// random_state.cpp
int prThreadGetRandData(VMGlobals* g, int numArgsPushed);
int prThreadSetRandData(VMGlobals* g, int numArgsPushed);
