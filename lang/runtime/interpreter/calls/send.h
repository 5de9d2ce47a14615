// Sending messages from native code. The receiver and the arguments are the top `numArgsPushed` slots of
// the stack. A send either leaves its answer in the receiver's slot, with `sp` there, or enters a frame
// whose return will; so a primitive that sends clears `numpop` and returns at once. A send may move the
// stack.
//
// With keywords, the last 2 * numKeyArgsPushed of those slots are pairs of a name and a value.
#pragma once

#include "lang/runtime/vm_globals.h"

void sendMessage(VMGlobals* g, KroSymbol* selector, int numArgsPushed);
void sendMessageWithKeys(VMGlobals* g, KroSymbol* selector, int numArgsPushed, int numKeyArgsPushed);

// The lookup starts above the class in which the running method is defined.
void sendSuperMessage(VMGlobals* g, KroSymbol* selector, int numArgsPushed);
void sendSuperMessageWithKeys(VMGlobals* g, KroSymbol* selector, int numArgsPushed, int numKeyArgsPushed);

// Enters the method's byte codes, whatever its kind.
void executeMethod(VMGlobals* g, KroMethod* method, int numArgsPushed);
void executeMethodWithKeys(VMGlobals* g, KroMethod* method, int numArgsPushed, int numKeyArgsPushed);

// Runs the receiver's unique method of that name, or else its class's `doesNotUnderstand`.
void doesNotUnderstand(VMGlobals* g, KroSymbol* selector, int numArgsPushed);
void doesNotUnderstandWithKeys(VMGlobals* g, KroSymbol* selector, int numArgsPushed, int numKeyArgsPushed);
void initUniqueMethods();

// These report a store into an immutable object and send it `immutableError`. For A the refused value
// is on top of the stack; B replaces the call of a setter.
void StoreToImmutableA(VMGlobals* g);
void StoreToImmutableB(VMGlobals* g, int numArgsPushed);
