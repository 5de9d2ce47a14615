// What is done to the classes once they have all been compiled.
#include "lang/runtime/classes/class.h"

#include "lang/runtime/objects/creation.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/symbols/symbol_table.h"

#include <vector>

namespace {

void linkSubclasses(const std::vector<KroClass*>& classes)
{
    // Clears the integer 0 that `newClassObj` left there, and any earlier list, so that each class
    // is added to its superclass once.
    for (KroClass* cls : classes)
        cls->subclasses = o_nil;
    for (KroClass* cls : classes)
        if (KroClass* superclass = superclassOf(cls))
            objAddIndexedSlotGrow(&superclass->subclasses, kroslot::object(cls));
}

void relinkByName(std::vector<KroClass*> classes)
{
    // Last name first, since each class is put at the head.
    std::ranges::stable_sort(classes, std::greater(),
                             [](KroClass* cls) { return cls->name.asSymbol()->text(); });
    gClassList = nullptr;
    for (KroClass* cls : classes) {
        cls->nextclass = kroslot::objectOrNil(gClassList);
        gClassList = cls;
    }
}

} // namespace

void buildClassTree()
{
    std::vector<KroClass*> newestFirst;
    // The classes are copied out first because `relinkByName` rewrites the `nextclass` links that
    // this loop follows.
    for (KroClass* cls = gClassList; cls; cls = nextClass(cls))
        newestFirst.push_back(cls);
    linkSubclasses(newestFirst);
    relinkByName(std::move(newestFirst));
}

void indexClassTree(KroClass* cls, int depth)
{
    // A class takes its number before its subclasses do, so its whole subtree is one unbroken
    // range. A class numbered 5 with two leaf subclasses gives them 6 and 7 and ends with a
    // maximum of 7; a leaf's maximum is its own number.
    cls->classIndex = kroslot::integer(gNumClasses++);
    for (kroslot subclass : elementsOrNone(cls->subclasses))
        indexClassTree(subclass.asObject<KroClass>(), depth + 1);
    cls->maxSubclassIndex = kroslot::integer(gNumClasses - 1);
}

void setSelectorFlags()
{
    for (KroClass* cls = gClassList; cls; cls = nextClass(cls))
        for (kroslot method : elementsOrNone(cls->methods))
            method.asObject<KroMethod>()->name.asSymbol()->flags |= symSelector;

    // Counting waits until every method name is flagged, so selectors are numbered from 0 without
    // gaps, and a name shared by several classes gets one number.
    gNumSelectors = 0;
    for (KroSymbol* symbol : gMainVMGlobals->symbolTable->Entries())
        if (symbol && (symbol->flags & symSelector))
            symbol->index = gNumSelectors++;
}
