// IdentityDictionary, as native code reads and writes it: a pair table in `array`, the number of keys in
// `size`, and two further dictionaries, `proto` and then `parent`, that are searched after a miss. With
// `know` true the keys \parent and \proto stand for those two variables.
#pragma once

#include "lang/runtime/core_primitives/identity_table.h"

struct VMGlobals;

inline KroClass* class_identdict = nullptr;

// Finds the class and its variables, after each compilation. Posts an error and answers false when one is
// missing.
bool initPatterns();

// Null unless the slot holds an IdentityDictionary. The functions below take only what this answered.
KroObject* identDictOrNull(kroslot slot);

// Empty, and made without collecting. Null when the class library has no such class.
KroObject* newIdentDict(VMGlobals* g);

// Null when the dictionary's `array` is no Array.
KroObject* pairTableOf(const KroObject* dict);

// Null when the current environment is no IdentityDictionary.
KroObject* currentEnvironment(const VMGlobals* g);

// `hash` is the key's calcHash. After a miss `*result` is nil; the NonNil form leaves it alone.
bool identDict_lookup(const KroObject* dict, kroslot key, uint32_t hash, kroslot* result);
bool identDict_lookupNonNil(const KroObject* dict, kroslot key, uint32_t hash, kroslot* result);

// Answers a primitive's result code. It never collects.
int identDictPut(VMGlobals* g, KroObject* dict, kroslot key, kroslot value);

// What `at` answers.
kroslot identDictAt(const KroObject* dict, kroslot key);

// The usual `put`, which stores a value and need not grow the table. False leaves all as it was.
bool identDictTryPut(VMGlobals* g, KroObject* dict, kroslot key, kroslot value);

// Members of the list group.
int prArray_AtIdentityHash(VMGlobals* g, int numArgsPushed);
int prArray_AtIdentityHashInPairs(VMGlobals* g, int numArgsPushed);
int prIdentDict_Put(VMGlobals* g, int numArgsPushed);
int prIdentDict_PutGet(VMGlobals* g, int numArgsPushed);
int prIdentDict_At(VMGlobals* g, int numArgsPushed);
int prIdentDict_RemoveAt(VMGlobals* g, int numArgsPushed);
int prSymbol_envirGet(VMGlobals* g, int numArgsPushed);
int prSymbol_envirPut(VMGlobals* g, int numArgsPushed);
int prEvent_Delta(VMGlobals* g, int numArgsPushed);
