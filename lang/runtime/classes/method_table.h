// Every send finds its method with one array read. The columns of the classes-by-selectors matrix are
// packed end to end, so a class index plus a selector's offset lands either on the method wanted or
// on one of another name, which means that the message is not understood.
#pragma once

#include "lang/runtime/classes/class.h"

inline KroMethod** gRowTable = nullptr;
inline KroMethod* gNullMethod = nullptr; // fills the gaps; its name equals no selector

// The table's entry, which may be a method of another selector. Any symbol may be asked for.
inline KroMethod* methodLookup(const KroClass* cls, const KroSymbol* selector)
{
    return gRowTable[cls->classIndex.asInt() + selector->index];
}

inline KroMethod* methodLookup(kroslot receiver, const KroSymbol* selector)
{
    return methodLookup(classOfSlot(receiver), selector);
}

// Null when instances of the class do not understand the selector.
inline KroMethod* findMethod(const KroClass* cls, const KroSymbol* selector)
{
    KroMethod* method = methodLookup(cls, selector);
    return method->name.asSymbol() == selector ? method : nullptr;
}

inline bool respondsTo(kroslot receiver, const KroSymbol* selector)
{
    return findMethod(classOfSlot(receiver), selector) != nullptr;
}

// Follows `setSelectorFlags`, with every class in the tree. Posts the size of the table.
void buildBigMethodMatrix();

// Posts the names of the classes that exist twice.
void findDiscrepancy();
