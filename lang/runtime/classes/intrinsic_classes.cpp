/*
 * Builds, from one table, the classes that the runtime reaches through global pointers such as
 * `class_array`. `initClasses` walks the table in order, and `define` makes each class together
 * with its metaclass, adds its variables and stores it in its global, where later entries find it
 * as their superclass. Once Class exists, the first two metaclasses are completed; once all
 * entries exist, the early arrays get their classes and the tag table and shared constants are
 * filled. The same table also tells `interpreterSlotName` which slots belong to the interpreter.
 */
#include "lang/runtime/classes/intrinsic_classes.h"

#include "lang/runtime/classes/method_table.h"
#include "lang/runtime/objects/creation.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <initializer_list>
#include <iterator>
#include <optional>

namespace {

// A write from the language to a slot that the interpreter keeps for itself, such as a thread's saved
// instruction pointer, could send it anywhere.
enum class Writer { anyone, interpreter };

// The constructors are implicit, so a table entry can be a bare name, a name with a default, a
// name with a writer, or all three.
struct Variable {
    constexpr Variable(const char* name, kroslot defaultValue = o_nil, Writer writer = Writer::anyone)
        : name(name), defaultValue(defaultValue), writer(writer)
    {
    }
    // Lets an entry name its writer without spelling out the nil default.
    constexpr Variable(const char* name, Writer writer) : Variable(name, o_nil, writer) {}

    const char* name;
    kroslot defaultValue;
    Writer writer;
};

constexpr Writer byInterpreter = Writer::interpreter;

struct IntrinsicClass {
    // The address of the global, not its value: the class does not exist until `define` has run
    // for this entry.
    KroClass** global;
    const char* name;
    // Read only when the entry is defined, by which time the superclass has been stored there.
    // Null for Object alone.
    KroClass** superclass;
    std::optional<ObjectFormat> elements = {}; // set for an indexable class
    // Only the variables the class adds; the inherited ones are copied from the superclass.
    std::initializer_list<Variable> instVars = {};
    std::initializer_list<Variable> classVars = {};
};

// Superclasses come first, and Object and Class before all others.
// clang-format off
const IntrinsicClass intrinsicClasses[] = {
    {&class_object, "Object", nullptr, {}, {},
        {"dependantsDictionary", "currentEnvironment", "topEnvironment", "uniqueMethods"}},
    {&class_class, "Class", &class_object, {},
        {"name", "nextclass", "superclass", "subclasses", "methods", "instVarNames", "classVarNames",
         "iprototype", "cprototype", "constNames", "constValues", "instanceFormat", {"instanceFlags", o_zero},
         {"classIndex", o_zero}, {"classFlags", o_zero}, {"maxSubclassIndex", o_zero}, "filenameSymbol",
         {"charPos", o_zero}, {"classVarIndex", o_zero}},
        {"classesInited"}},
    {&class_collection, "Collection", &class_object},
    {&class_sequenceable_collection, "SequenceableCollection", &class_collection},
    {&class_arrayed_collection, "ArrayedCollection", &class_sequenceable_collection},
    {&class_array, "Array", &class_arrayed_collection, obj_slot},
    {&class_fundef, "FunctionDef", &class_object, {},
        {"raw1", "raw2", "code", "selectors", "constants", "prototypeFrame", "context", "argNames", "varNames",
         "sourceCode"}},
    {&class_method, "Method", &class_fundef, {},
        {"ownerClass", "name", "primitiveName", "filenameSymbol", {"charPos", o_zero}}},
    {&class_frame, "Frame", &class_object, obj_notindexed},
    {&class_process, "Process", &class_object, {},
        {{"classVars", byInterpreter}, {"interpreter", byInterpreter}, {"curThread", byInterpreter},
         {"mainThread", byInterpreter}, "schedulerQueue", "nowExecutingPath"}},
    {&class_interpreter, "Interpreter", &class_object, {},
        {"cmdLine", {"context", byInterpreter}, "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
         "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "codeDump", "preProcessor"}},
    {&class_absfunc, "AbstractFunction", &class_object},
    {&class_stream, "Stream", &class_absfunc},
    {&class_thread, "Thread", &class_stream, {},
        {"state", "func", {"stack", byInterpreter}, {"method", byInterpreter}, {"block", byInterpreter},
         {"frame", byInterpreter}, {"ip", o_zero, byInterpreter}, {"sp", o_zero, byInterpreter},
         {"numpop", o_zero, byInterpreter}, {"receiver", byInterpreter}, {"numArgsPushed", o_zero, byInterpreter},
         {"parent", byInterpreter}, "terminalValue", {"primitiveError", o_zero}, {"primitiveIndex", o_zero},
         {"randData", o_zero, byInterpreter}, {"beats", o_fzero}, {"seconds", o_fzero}, "clock", "nextBeat",
         "endBeat", "endValue", "environment", "exceptionHandler", "executingPath", "oldExecutingPath"}},
    {&class_finalizer, "Finalizer", &class_object, {}, {"cFunction", "object"}},
    {&class_routine, "Routine", &class_thread},
    {&class_symbol, "Symbol", &class_object},
    {&class_nil, "Nil", &class_object},
    {&class_boolean, "Boolean", &class_object},
    {&class_true, "True", &class_boolean},
    {&class_false, "False", &class_boolean},
    {&class_magnitude, "Magnitude", &class_object},
    {&class_char, "Char", &class_magnitude},
    {&class_number, "Number", &class_magnitude},
    {&class_simple_number, "SimpleNumber", &class_number},
    {&class_int, "Integer", &class_simple_number},
    {&class_float, "Float", &class_simple_number},
    {&class_rawptr, "RawPointer", &class_object},
    {&class_rawarray, "RawArray", &class_arrayed_collection},
    {&class_int8array, "Int8Array", &class_rawarray, obj_int8},
    {&class_int16array, "Int16Array", &class_rawarray, obj_int16},
    {&class_int32array, "Int32Array", &class_rawarray, obj_int32},
    {&class_symbolarray, "SymbolArray", &class_rawarray, obj_symbol},
    {&class_string, "String", &class_rawarray, obj_char, {}, {"unixCmdActions"}},
    {&class_floatarray, "FloatArray", &class_rawarray, obj_float},
    {&class_signal, "Signal", &class_floatarray, obj_float},
    {&class_wavetable, "Wavetable", &class_floatarray, obj_float},
    {&class_doublearray, "DoubleArray", &class_rawarray, obj_double},
    {&class_list, "List", &class_sequenceable_collection, {}, {"array"}},
    {&class_func, "Function", &class_absfunc, {}, {{"def", byInterpreter}, {"context", byInterpreter}}},
};
// clang-format on

void addClassFlag(KroClass* cls, int flag)
{
    // Adds to the flags already set: an indexable intrinsic class carries both `classIntrinsic`
    // and `classIndexable`.
    cls->classFlags = kroslot::integer(cls->classFlags.asInt() | flag);
}

// False when the class was made with no room for variables, because its arrays are then nil. The
// value is added only if the name was, which keeps the two arrays in step.
bool addVariable(kroslot names, kroslot values, KroSymbol* name, kroslot defaultValue)
{
    return names.isObject() && objAddIndexedSymbol(names.asObject(), name)
           && objAddIndexedSlot(values.asObject(), defaultValue);
}

// Copies names and defaults in order, so an inherited variable has the same index in the subclass
// as in the superclass. It must run before the class adds its own variables. A null superclass
// contributes nothing.
void inheritInstVars(KroClass* cls, const KroClass* superclass)
{
    for (int i = 0; i < numSuperInstVars(superclass); ++i)
        addVariable(cls->instVarNames, cls->iprototype,
                    superclass->instVarNames.asObject()->data<KroSymbol*>()[i],
                    superclass->iprototype.asObject()->slots()[i]);
}

// `allInstVars` is the full capacity, inherited variables included; `inheritInstVars` uses the
// first part of it and leaves the rest for the caller to fill.
KroClass* newIntrinsic(KroClass* metaclass, KroSymbol* name, const KroClass* superclass, int allInstVars,
                       int numClassVars)
{
    KroSymbol* superName = superclass ? superclass->name.asSymbol() : nullptr;
    KroClass* cls =
        newClassObj(metaclass, name, superName, allInstVars, numClassVars, 0, 0, obj_notindexed, 0);
    addClassFlag(cls, classIntrinsic);
    inheritInstVars(cls, superclass);
    return cls;
}

void define(const IntrinsicClass& entry)
{
    // Dereferences the superclass's global, which is why the table has to list superclasses first.
    KroSymbol* superName = entry.superclass ? (*entry.superclass)->name.asSymbol() : nullptr;
    KroClass* cls = makeIntrinsicClass(getsym(entry.name), superName, static_cast<int>(entry.instVars.size()),
                                       static_cast<int>(entry.classVars.size()));
    // Table order decides the index: the first variable listed here follows directly after the
    // last inherited one.
    for (const Variable& variable : entry.instVars)
        addIntrinsicVar(cls, variable.name, variable.defaultValue);
    for (const Variable& variable : entry.classVars)
        addIntrinsicClassVar(cls, variable.name, variable.defaultValue);
    // Tests whether a format was given, not which one: Frame gives `obj_notindexed` and is still
    // flagged as indexable, while a class without an entry here keeps the defaults from
    // `newIntrinsic`.
    if (entry.elements) {
        cls->instanceFormat = kroslot::integer(*entry.elements);
        addClassFlag(cls, classIndexable);
    }
    *entry.global = cls;
}

// The metaclasses of Object and Class are instances and subclasses of Class, and were made before it.
void closeMetaclassLoop()
{
    // Both were made while `class_class` was null, so they lack a class, and they had no variables
    // to inherit. Room for these was reserved when they were made, so the copy fits.
    for (KroClass* metaclass : {class_object->classptr, class_class->classptr}) {
        metaclass->classptr = class_class;
        inheritInstVars(metaclass, class_class);
    }
    // Object's metaclass was made without a superclass. From here on, a walk up from any metaclass
    // in the table passes through Object's metaclass to Class and then to Object.
    class_object->classptr->superclass = class_class->name;
}

void fillTagClassTable()
{
    const std::pair<SlotTag, KroClass*> classOfTag[] = {
        {tagInteger, class_int},       {tagSymbol, class_symbol}, {tagChar, class_char},
        {tagNil, class_nil},           {tagFalse, class_false},   {tagTrue, class_true},
        {tagRawPointer, class_rawptr}, {tagFloat, class_float},
    };
    // Uses the same mask as `classOfSlot`, so both sides agree on the position of a tag.
    for (const auto& [tag, cls] : classOfTag)
        gTagClassTable[tag & tagClassMask] = cls;
}

void makeSharedConstants()
{
    // Needs `class_method`, which `initKroMethod` writes into the new object, so this cannot run
    // before the table is done.
    gNullMethod = newKroMethod();
    gNullMethod->name = kroslot::symbol(nullptr);

    o_emptyarray = kroslot::object(newKroArray(nullptr, 0, objConstant, false));
    o_onenilarray = kroslot::object(newKroArray(nullptr, 1, objConstant, false));
    // The array was made with room for one element but is empty, so the nil has to be added as an
    // element.
    objAddIndexedSlot(o_onenilarray.asObject(), o_nil);
    o_argnamethis = kroslot::object(newKroSymbolArray(nullptr, 1, objConstant, false));
    objAddIndexedSymbol(o_argnamethis.asObject(), s_this);
}

} // namespace

void initClasses()
{
    // Class variable ranges are handed out from this counter, so starting at 0 gives Object's 4
    // variables the indices 0 to 3 and Class's single one index 4.
    gNumClassVars = 0;
    // `class_class` has to be null here: the metaclasses of Object and Class are made with it as
    // their class before Class exists.
    gClassList = class_class = nullptr;
    for (const IntrinsicClass& entry : intrinsicClasses) {
        define(entry);
        // Done at once, not after the loop, because the next metaclass, that of Collection, copies
        // its variables from Object's metaclass, which is empty until then.
        if (entry.global == &class_class)
            closeMetaclassLoop();
    }
    // Arrays made before Array and SymbolArray were defined carry no usable class. The list holds
    // metaclasses as well, so theirs are corrected too.
    for (KroClass* cls = gClassList; cls; cls = nextClass(cls))
        fixClassArrays(cls);
    fillTagClassTable();
    makeSharedConstants();
}

KroClass* makeIntrinsicClass(KroSymbol* name, KroSymbol* superName, int numInstVars, int numClassVars)
{
    const KroClass* superclass = superName ? superName->classobj : nullptr;
    // A null `superName` is valid and makes a root class; a name that is not bound to a class is
    // an error.
    if (superName && !superclass) {
        error("Can't find superclass '%s' of '%s'\n", superName->name, name->name);
        return nullptr;
    }
    KroSymbol* metaName = getmetasym(name->text());
    metaName->flags |= symMetaclass;
    // The metaclass comes first because the class needs it as its class pointer. Its superclass is
    // the metaclass of the superclass, so the two hierarchies run in parallel. It has room for
    // every field of a class, since its instance is one.
    KroClass* metaclass = newIntrinsic(class_class, metaName, superclass ? superclass->classptr : nullptr,
                                       slotCountOf<KroClass>, 0);
    // Method, for example, gets 10 inherited variables from FunctionDef and 5 of its own, so room
    // for 15.
    return newIntrinsic(metaclass, name, superclass, numSuperInstVars(superclass) + numInstVars,
                        numClassVars);
}

// The room was fixed when the class was made; callers must not add more variables than they
// announced to `makeIntrinsicClass`.
bool addIntrinsicVar(KroClass* cls, std::string_view name, kroslot defaultValue)
{
    return addVariable(cls->instVarNames, cls->iprototype, getsym(name), defaultValue);
}

bool addIntrinsicClassVar(KroClass* cls, std::string_view name, kroslot defaultValue)
{
    return addVariable(cls->classVarNames, cls->cprototype, getsym(name), defaultValue);
}

const char* interpreterSlotName(const KroClass* cls, int index)
{
    // A frame's variables follow slots that have no names in its class.
    constexpr const char* frameSlotNames[] = {"method", "caller", "context", "homeContext", "ip"};
    // Keeps the name list as long as the fixed part of a frame, so the range check below also
    // bounds the array access.
    static_assert(std::size(frameSlotNames) == frameFixedSlots);
    // Walks the chain, because the compiler asks before the classes are numbered.
    if (isSubclassOf(cls, class_frame))
        return index >= 0 && index < frameFixedSlots ? frameSlotNames[index] : nullptr;
    // Each entry covers only the indices of its own variables, so a slot inherited by a subclass
    // is found at the entry that declares it.
    for (const IntrinsicClass& entry : intrinsicClasses) {
        // For Routine and index 2, the Thread entry subtracts 0, as Stream has no variables, and
        // position 2 is `stack`. Other entries may also have a position 2, so the class must be
        // checked as well.
        const int position = index - numSuperInstVars(superclassOf(*entry.global));
        if (position >= 0 && position < int(entry.instVars.size())
            && entry.instVars.begin()[position].writer == byInterpreter && isSubclassOf(cls, *entry.global))
            return entry.instVars.begin()[position].name;
    }
    // Reached for slots that the language may write, and for indices that no entry covers.
    return nullptr;
}
