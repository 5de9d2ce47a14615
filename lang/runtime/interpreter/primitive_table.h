// Every native operation is bound in one table under a name that begins with an underscore. A method
// names its primitive, and the compiler finds the index through that name's symbol. The table lies in
// the runtime pool, so each compilation of the class library builds it again.
#pragma once

#include "lang/runtime/primitive_result.h"

#include <cstdint>
#include <initializer_list>

struct KroSymbol;
struct VMGlobals;

// `numArgsPushed` counts the receiver, and both slots of each keyword pair.
using PrimitiveHandler = int (*)(VMGlobals* g, int numArgsPushed);
using PrimitiveKeyHandler = int (*)(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed);

struct PrimitiveDef {
    union {
        PrimitiveHandler fn;
        PrimitiveKeyHandler keyFn; // in the entry after one with `keyArgs`
    };
    KroSymbol* name;
    uint16_t base;   // the first index of its group; a handler gets its offset as `primitiveIndex`
    uint8_t numArgs; // the receiver counts
    uint8_t varArgs; // surplus arguments are passed, not dropped
    uint8_t keyArgs;
};

struct PrimitiveTable {
    int32_t size; // the highest index bound; 0 never is
    int32_t maxSize;
    PrimitiveDef* table;
};

inline PrimitiveTable gPrimitiveTable{};

// The index of "_Add". The other binary operators follow it, in the order of their numbers.
inline int gBinaryOperatorBase = 0;

// One line of a group.
struct PrimitiveEntry {
    const char* name;
    PrimitiveHandler handler;
    int numArgs;
    bool varArgs = false;
    PrimitiveKeyHandler keyHandler = nullptr;
};

inline constexpr bool restArgs = true;

// Binds a group at the next free indices:
//     definePrimitives({{"_FileClose", prFileClose, 1}, {"_FileWrite", prFileWrite, 1, restArgs}});
void definePrimitives(std::initializer_list<PrimitiveEntry> group);

// The base of the next group.
int nextPrimitiveIndex();

// These bind base + offset and answer the last index taken, or post why not and answer -1.
int definePrimitive(int base, int offset, const char* name, PrimitiveHandler handler, int numArgs,
                    int varArgs);
int definePrimitiveWithKeys(int base, int offset, const char* name, PrimitiveHandler handler,
                            PrimitiveKeyHandler keyHandler, int numArgs, int varArgs);

// The index must lie inside the table.
int getPrimitiveNumArgs(int index);
KroSymbol* getPrimitiveName(int index);

// Makes the table and registers every group, those of the upper layers through `gRuntimeHooks`.
void initPrimitives();
void initPrimitiveTable();
void growPrimitiveTable(int newMaxSize);

inline KroSymbol* s_recvmsg = nullptr;

// The handler of every unbound entry.
int undefinedPrimitive(VMGlobals* g, int numArgsPushed);

// What a method's own code asks after its primitive has failed.
int prPrimitiveError(VMGlobals* g, int numArgsPushed);
int prPrimitiveErrorString(VMGlobals* g, int numArgsPushed);
int prPrimName(VMGlobals* g, int numArgsPushed);
