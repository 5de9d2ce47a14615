// Classes are permanent objects, each the one instance of its metaclass. Once the library is compiled
// they are numbered in preorder, which makes a kind-of test one range comparison.
#pragma once

#include "lang/runtime/classes/intrinsic_classes.h"

inline KroClass* gClassList = nullptr; // all classes, linked by `nextclass`
inline int gNumClasses = 0;
inline int gNumClassVars = 0;
inline int gNumSelectors = 0;

inline KroClass* classOfSlot(kroslot slot)
{
    if (slot.isObject()) [[likely]]
        return slot.asObject()->classptr;
    if (slot.isInt())
        return class_int;
    return gTagClassTable[slot.tag() & tagClassMask];
}

// Like `isSubclassOf`, in constant time; it needs the numbered tree.
inline bool classIsKindOf(const KroClass* cls, const KroClass* ancestor)
{
    const int index = cls->classIndex.asInt();
    return index >= ancestor->classIndex.asInt() && index <= ancestor->maxSubclassIndex.asInt();
}

inline bool isKindOf(const KroObject* object, const KroClass* cls)
{
    return classIsKindOf(object->classptr, cls);
}

// False for every value that is no object.
inline bool isKindOfSlot(kroslot slot, const KroClass* cls)
{
    return slot.isObject() && isKindOf(slot.asObject(), cls);
}

inline const char* nameOf(const KroClass* cls)
{
    return cls->name.asSymbol()->name;
}

inline bool isIndexable(const KroClass* cls)
{
    return cls->classFlags.asInt() & classIndexable;
}

// Null for Object.
inline KroClass* superclassOf(const KroClass* cls)
{
    return cls->superclass.isSymbol() ? cls->superclass.asSymbol()->classobj : nullptr;
}

inline KroClass* nextClass(const KroClass* cls)
{
    return cls->nextclass.objectOrNull<KroClass>();
}

// The elements of an array that may be nil instead, as those of a class or a FunctionDef may.
template <class Element = kroslot>
std::span<Element> elementsOrNone(kroslot array)
{
    return array.isObject() ? array.asObject()->elements<Element>() : std::span<Element>();
}

// Making classes. The counts are capacities: the new arrays are empty, or nil for a count of 0.
KroClass* newClassObj(KroClass* metaclass, KroSymbol* name, KroSymbol* superName, int numInstVars,
                      int numClassVars, int numConsts, int numMethods, int instanceFormat, int instanceFlags);
void reallocClassObj(KroClass* cls, int numInstVars, int numClassVars, int numConsts, int numMethods,
                     int instanceFormat, int instanceFlags);
// For a class whose arrays were made before Array and SymbolArray existed.
void fixClassArrays(KroClass* cls);

// What a command line defines is collected; what the class library defines is permanent.
inline bool compilingCmdLine = false;

KroBlock* newKroBlock(int objFlags);
KroMethod* newKroMethod();
void initKroMethod(KroMethod* method);
void addMethod(KroClass* cls, KroMethod* method);

// After compiling, in this order. `gNumClasses` must be 0 before the tree is numbered from Object.
void buildClassTree();
void indexClassTree(KroClass* cls, int depth = 0);
void setSelectorFlags();

bool isSubclassOf(const KroClass* cls, const KroClass* ancestor);
int numInstVars(const KroClass* cls);
int numClassVars(const KroClass* cls);
int numSuperInstVars(const KroClass* superclass); // 0 for null

// Inherited methods are not searched.
KroMethod* classFindDirectMethod(const KroClass* cls, const KroSymbol* selector);
bool classFindInstVar(const KroClass* cls, const KroSymbol* name, int* index);
bool funcFindArg(const KroBlock* def, const KroSymbol* name, int* index);
bool funcFindVar(const KroBlock* def, const KroSymbol* name, int* index);

// These search upward from `*cls` (from its class, if it is a metaclass) and leave there the class
// that defines the name.
bool classFindClassVar(KroClass** cls, const KroSymbol* name, int* index);
bool classFindConst(KroClass** cls, const KroSymbol* name, int* index);

// -1 when the class or the variable does not exist.
int instVarOffset(std::string_view className, std::string_view varName);
int classVarOffset(std::string_view className, std::string_view varName, KroClass** definingClass);
