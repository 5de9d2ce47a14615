/*
 * Checks the built-in classes and the tables derived from them against slower, simpler ways to get
 * the same answer. The fixture lists the classes by following `gClassList` and finds methods by
 * climbing the superclasses; the fast lookups must agree with both. `start()` builds the method
 * table, so the tests of that table define their methods before calling it.
 */
#include "tests/lang/runtime/bare_world.h"
#include "tests/lang/runtime/post_capture.h"

#include <gmock/gmock.h>
#include <random>

namespace {

struct Classes : testing::Test, BareWorld {
    static std::vector<KroClass*> allClasses()
    {
        std::vector<KroClass*> classes;
        for (KroClass* cls = gClassList; cls; cls = nextClass(cls))
            classes.push_back(cls);
        return classes;
    }

    // The plain definition of method lookup: the nearest class upwards that has the method itself,
    // or null.
    static KroMethod* searchUpward(const KroClass* cls, const KroSymbol* selector)
    {
        for (; cls; cls = superclassOf(cls))
            if (KroMethod* method = classFindDirectMethod(cls, selector))
                return method;
        return nullptr;
    }
};

TEST_F(Classes, NativeLayoutsMatchTheInstanceVariables)
{
    start();
    const std::pair<KroClass*, int> layouts[] = {
        {class_class, slotCountOf<KroClass>},         {class_fundef, slotCountOf<KroBlock>},
        {class_method, slotCountOf<KroMethod>},       {class_routine, slotCountOf<KroThread>},
        {class_process, slotCountOf<KroProcess>},     {class_interpreter, slotCountOf<KroInterpreter>},
        {class_finalizer, slotCountOf<KroFinalizer>}, {class_func, slotCountOf<KroClosure>},
    };
    for (const auto& [cls, numSlots] : layouts)
        EXPECT_EQ(numInstVars(cls), numSlots) << nameOf(cls);

    auto* routine = static_cast<KroThread*>(instantiateObject(gc, class_routine, 0, false, false));
    // A native field and the variable of the same name must share one address, since compiled code
    // uses the offset and C++ uses the field.
    EXPECT_EQ(&routine->clock, routine->slots() + instVarOffset("Routine", "clock"));
    EXPECT_EQ(routine->beats, o_fzero);
    EXPECT_EQ(routine->randData, o_zero);
    EXPECT_EQ(instVarOffset("Interpreter", "z"), 27);
    // -1 stands both for a class name that does not exist and for a variable the class does not
    // have.
    EXPECT_EQ(instVarOffset("array", "z"), -1);
    EXPECT_EQ(instVarOffset("Object", "z"), -1);
}

TEST_F(Classes, EveryClassIsWholeAndEveryMetaclassMirrorsIt)
{
    start();
    EXPECT_EQ(gNumClasses, 2 * 40);
    EXPECT_EQ(superclassOf(class_object), nullptr);
    for (KroClass* cls : allClasses()) {
        SCOPED_TRACE(nameOf(cls));
        // A class is itself an instance of its metaclass, so its own size is the number of
        // variables that the metaclass declares.
        EXPECT_EQ(numInstVars(cls->classptr), cls->size);
        if (cls->instVarNames.isObject()) {
            EXPECT_EQ(classOfSlot(cls->instVarNames), class_symbolarray);
            EXPECT_EQ(classOfSlot(cls->iprototype), class_array);
        }
        // Metaclasses are instances of Class. For the rest, the metaclasses inherit in parallel:
        // that of Number from that of Magnitude. The metaclass of Object has no such parent and
        // inherits from Class.
        if (cls->name.asSymbol()->flags & symMetaclass)
            EXPECT_EQ(cls->classptr, class_class);
        else
            EXPECT_EQ(superclassOf(cls->classptr),
                      cls == class_object ? class_class : superclassOf(cls)->classptr);
        // Tries every pair, 80 * 80 = 6400, so the quick test is compared on unrelated classes as
        // well as on ancestors.
        for (KroClass* other : allClasses())
            ASSERT_EQ(classIsKindOf(cls, other), isSubclassOf(cls, other)) << nameOf(other);
    }
    EXPECT_TRUE(
        std::ranges::is_sorted(allClasses(), {}, [](KroClass* cls) { return std::string(nameOf(cls)); }));
}

TEST_F(Classes, ClassVariablesAreFoundFromSubclassesAndMetaclasses)
{
    KroClass* owner = nullptr;
    // The answer counts within the class that declares the variable, which comes back in `owner`;
    // `classVarIndex` says where that class's variables begin.
    EXPECT_EQ(classVarOffset("Meta_String", "unixCmdActions", &owner), 0);
    EXPECT_EQ(owner, class_string);
    EXPECT_EQ(owner->classVarIndex, kroslot::integer(5));
    EXPECT_EQ(classVarOffset("Signal", "uniqueMethods", &owner), 3);
    EXPECT_EQ(owner, class_object);
    EXPECT_EQ(classVarOffset("Array", "unixCmdActions", &owner), -1);
}

TEST_F(Classes, MissingSuperclassesAndDuplicatesAreReported)
{
    PostCapture posted;
    EXPECT_EQ(makeIntrinsicClass(getsym("Orphan"), getsym("Absent"), 0, 0), nullptr);
    EXPECT_EQ(posted.take(), "• ERROR: Can't find superclass 'Absent' of 'Orphan'\n");
    // The failure must come before the metaclass is made, so not even its name exists.
    EXPECT_EQ(findsym("Meta_Orphan"), nullptr);

    newClassObj(class_class, s_list, s_object, 0, 0, 0, 0, obj_notindexed, 0);
    findDiscrepancy();
    EXPECT_EQ(posted.take(), "duplicate List\n");
}

TEST_F(Classes, TheMethodTableAgreesWithASearchUpTheSuperclasses)
{
    const std::vector<KroClass*> classes = allClasses();
    // Besides the random selectors, these cover one without any method, one defined in a single
    // class, and the name of a primitive, which is no method.
    std::vector<KroSymbol*> selectors = {s_array, s_none, getsym("_Primitive"), getsym("undefined")};
    getsym("_Primitive")->primitiveIndex = 60000;
    define(class_array, "none");
    std::mt19937 random(1);
    for (int i = 0; i < 300; ++i) {
        selectors.push_back(getsym("m" + std::to_string(i)));
        // Between 1 and 6 attempts for each selector; a class drawn twice is passed over, so it
        // never defines the same method again.
        for (int implementors = 1 + i % 6; implementors > 0; --implementors) {
            KroClass* cls = classes[random() % classes.size()];
            if (!classFindDirectMethod(cls, selectors.back()))
                define(cls, selectors.back()->text());
        }
    }
    start();
    for (KroClass* cls : classes)
        for (KroSymbol* selector : selectors)
            ASSERT_EQ(findMethod(cls, selector), searchUpward(cls, selector))
                << nameOf(cls) << selector->name;
}

TEST_F(Classes, TheMethodTableIsPacked)
{
    define(class_object, "everywhere");
    define(class_boolean, "inThree");
    PostCapture posted;
    start();
    // 80 classes understand the first method and 3 the second; the remaining entry belongs to a
    // third selector. The full table would have 3 * 80 = 240 entries of 8 bytes, which is 1920.
    EXPECT_EQ(posted.take(), "numentries = 84 / 240 = 0.35\n"
                             "\t3 method selectors, 80 classes\n"
                             "\tmethod table size 1384 bytes, big table size 1920\n");
}

} // namespace
