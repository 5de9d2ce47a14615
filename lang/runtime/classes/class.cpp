/*
 * Makes class, method and function definition objects, and finds their variables, constants and
 * methods by name. `newClassObj` allocates a class and lets `reallocClassObj` create its arrays;
 * the latter can also replace the arrays of an existing class, whose address then stays the same.
 * A superclass is stored as a name and resolved through that symbol's `classobj`, so a class must
 * be bound to its name before walks up the chain can pass through it. Lookups of variables,
 * arguments and constants all end in `findName`, which works on the arrays made here.
 */
#include "lang/runtime/classes/class.h"

#include "lang/runtime/objects/creation.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/symbols/well_known_symbols.h"

namespace {

constexpr int rawSlots = sizeof(KroMethodRaw) / sizeof(kroslot);

// Entry i of `values` belongs to entry i of `names`, so both get the same capacity. With a count
// of 0 neither slot is touched.
void makeVariableArrays(kroslot& names, kroslot& values, int count)
{
    if (count <= 0)
        return;
    names = kroslot::object(newKroSymbolArray(nullptr, count, objConstant, false));
    values = kroslot::object(newKroArray(nullptr, count, objConstant, false));
    // The new array is still empty, so the fill goes by capacity and not by the array's size.
    nilSlots(values.asObject()->slots(), count);
}

void setClassOf(kroslot array, KroClass* cls)
{
    if (array.isObject())
        array.asObject()->classptr = cls;
}

template <class Definition>
void clearDefinition(Definition* def, KroClass* cls)
{
    def->classptr = cls;
    def->size = slotCountOf<Definition>;
    def->raw = {};
    // The raw part holds plain data and was zeroed above; filling from slot 0 would overwrite it
    // with nil.
    nilSlots(def->slots() + rawSlots, def->size - rawSlots);
}

// Compares symbol pointers, not text. A nil array counts as empty, and `*index` is left alone when
// the name is missing.
bool findName(kroslot names, const KroSymbol* name, int* index)
{
    const std::span<KroSymbol*> symbols = elementsOrNone<KroSymbol*>(names);
    const auto found = std::ranges::find(symbols, name);
    if (found == symbols.end())
        return false;
    *index = static_cast<int>(found - symbols.begin());
    return true;
}

KroClass* classNamed(std::string_view name)
{
    const KroSymbol* symbol = findsym(name);
    return symbol ? symbol->classobj : nullptr;
}

// A metaclass shares the class variables and constants of its class.
KroClass* instanceSideOf(KroClass* cls)
{
    const std::string_view name = cls->name.asSymbol()->text();
    return name.starts_with(metaclassPrefix) ? classNamed(name.substr(metaclassPrefix.size())) : cls;
}

// On success `*cls` becomes the nearest class that declares the name, and `*index` counts within
// that class's own array. On failure both keep their values.
bool findInheritedName(KroClass** cls, kroslot KroClass::*names, const KroSymbol* name, int* index)
{
    for (KroClass* owner = instanceSideOf(*cls); owner; owner = superclassOf(owner)) {
        if (findName(owner->*names, name, index)) {
            *cls = owner;
            return true;
        }
    }
    return false;
}

int sizeOrZero(kroslot array)
{
    return array.isObject() ? array.asObject()->size : 0;
}

} // namespace

KroClass* newClassObj(KroClass* metaclass, KroSymbol* name, KroSymbol* superName, int numInstVars,
                      int numClassVars, int numConsts, int numMethods, int instanceFormat, int instanceFlags)
{
    constexpr int numSlots = slotCountOf<KroClass>;
    auto* cls =
        static_cast<KroClass*>(KroGC::NewPermanent(numSlots * sizeof(kroslot), objImmutable, obj_notindexed));
    cls->classptr = metaclass;
    cls->size = numSlots;
    // Must come before `reallocClassObj`, which frees whatever the array slots hold; in a new
    // object they would hold no valid value yet.
    nilSlots(cls->slots(), numSlots);
    reallocClassObj(cls, numInstVars, numClassVars, numConsts, numMethods, instanceFormat, instanceFlags);

    cls->name = kroslot::symbol(name);
    cls->superclass = superName ? kroslot::symbol(superName) : o_none;
    cls->subclasses = cls->maxSubclassIndex = cls->charPos = o_zero;
    cls->classFlags = kroslot::integer(instanceFormat == obj_notindexed ? 0 : classIndexable);
    // The start of this class's range among all class variables. If 4 are counted so far and this
    // class has 1, it gets index 4 and the total becomes 5.
    cls->classVarIndex = kroslot::integer(gNumClassVars);
    gNumClassVars += numClassVars;

    cls->nextclass = kroslot::objectOrNil(gClassList);
    // Binding the name is what lets `superclassOf` and `classNamed` find the class.
    gClassList = name->classobj = cls;
    return cls;
}

void reallocClassObj(KroClass* cls, int numInstVars, int numClassVars, int numConsts, int numMethods,
                     int instanceFormat, int instanceFlags)
{
    for (kroslot* array : {&cls->methods, &cls->instVarNames, &cls->classVarNames, &cls->iprototype,
                           &cls->cprototype, &cls->constNames, &cls->constValues})
        freeKroSlot(array);
    if (numMethods > 0)
        cls->methods = kroslot::object(newKroArray(nullptr, numMethods, objConstant, false));
    makeVariableArrays(cls->instVarNames, cls->iprototype, numInstVars);
    makeVariableArrays(cls->classVarNames, cls->cprototype, numClassVars);
    makeVariableArrays(cls->constNames, cls->constValues, numConsts);
    cls->instanceFormat = kroslot::integer(instanceFormat);
    cls->instanceFlags = kroslot::integer(instanceFlags);
    // Not a position in the tree: `indexClassTree` has to number the class before `classIsKindOf`
    // can be used on it.
    cls->classIndex = o_negone;
}

void fixClassArrays(KroClass* cls)
{
    // Working on copies of the slots is enough, as the class pointer is changed in the array
    // object they refer to.
    for (kroslot array : {cls->methods, cls->iprototype, cls->cprototype})
        setClassOf(array, class_array);
    for (kroslot array : {cls->instVarNames, cls->classVarNames})
        setClassOf(array, class_symbolarray);
}

KroBlock* newKroBlock(int objFlags)
{
    KroGC* gc = compilingCmdLine ? gMainVMGlobals->gc : nullptr;
    auto* def = static_cast<KroBlock*>(
        newEmptyArray(gc, class_fundef, obj_notindexed, slotCountOf<KroBlock>, objFlags, false));
    clearDefinition(def, class_fundef);
    // Has to follow `clearDefinition`, which zeroes the raw part.
    def->raw.methType = MethodKind::Function;
    return def;
}

KroMethod* newKroMethod()
{
    auto* method = static_cast<KroMethod*>(
        KroGC::NewPermanent(slotCountOf<KroMethod> * sizeof(kroslot), objConstant, obj_notindexed));
    initKroMethod(method);
    return method;
}

void initKroMethod(KroMethod* method)
{
    clearDefinition(method, class_method);
}

void addMethod(KroClass* cls, KroMethod* method)
{
    objAddIndexedSlotGrow(&cls->methods, kroslot::object(method));
}

// A class counts as its own subclass, and a null class as a subclass of nothing.
bool isSubclassOf(const KroClass* cls, const KroClass* ancestor)
{
    for (; cls; cls = superclassOf(cls))
        if (cls == ancestor)
            return true;
    return false;
}

int numInstVars(const KroClass* cls)
{
    return sizeOrZero(cls->instVarNames);
}

int numClassVars(const KroClass* cls)
{
    return sizeOrZero(cls->classVarNames);
}

int numSuperInstVars(const KroClass* superclass)
{
    return superclass ? sizeOrZero(superclass->iprototype) : 0;
}

// Searches in the order of the array, so the earlier of two methods with the same name is found.
KroMethod* classFindDirectMethod(const KroClass* cls, const KroSymbol* selector)
{
    for (kroslot method : elementsOrNone(cls->methods))
        if (method.asObject<KroMethod>()->name == kroslot::symbol(selector))
            return method.asObject<KroMethod>();
    return nullptr;
}

bool classFindInstVar(const KroClass* cls, const KroSymbol* name, int* index)
{
    return findName(cls->instVarNames, name, index);
}

bool funcFindArg(const KroBlock* def, const KroSymbol* name, int* index)
{
    return findName(def->argNames, name, index);
}

bool funcFindVar(const KroBlock* def, const KroSymbol* name, int* index)
{
    return findName(def->varNames, name, index);
}

bool classFindClassVar(KroClass** cls, const KroSymbol* name, int* index)
{
    return findInheritedName(cls, &KroClass::classVarNames, name, index);
}

bool classFindConst(KroClass** cls, const KroSymbol* name, int* index)
{
    return findInheritedName(cls, &KroClass::constNames, name, index);
}

int instVarOffset(std::string_view className, std::string_view varName)
{
    const KroClass* cls = classNamed(className);
    int index = 0;
    // No walk up the chain: an intrinsic class holds its inherited names too, ahead of its own. In
    // Method, as the intrinsic table builds it, `name` is at 11, after the 10 variables of
    // FunctionDef and `ownerClass`.
    return cls && classFindInstVar(cls, getsym(varName), &index) ? index : -1;
}

int classVarOffset(std::string_view className, std::string_view varName, KroClass** definingClass)
{
    KroClass* cls = classNamed(className);
    int index = 0;
    if (!cls || !classFindClassVar(&cls, getsym(varName), &index))
        return -1;
    *definingClass = cls;
    // Counts from the first variable of the defining class, not across all classes.
    // `*definingClass` is written only on success.
    return index;
}
