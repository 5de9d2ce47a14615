/*
 * Pins the indices of built-in primitives and tries the registration of new ones: what is refused,
 * what is posted about it, and how the table makes room. The new entries stay in the global table,
 * so their names must not clash with real ones.
 */
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/interpreter/primitive_table.h"
#include "lang/runtime/symbols/well_known_symbols.h"
#include "tests/lang/runtime/running_library.h"

#include <gmock/gmock.h>

using testing::EndsWith;

namespace {

using Primitives = RunningLibrary;

int succeed(VMGlobals*, int)
{
    return primOk;
}

TEST_F(Primitives, GroupsTakeTheirFixedPlaces)
{
    const std::lock_guard lock(gLangMutex);
    // 54 and 55, like 103 and 104, are neighbours, so an entry too many or too few before them
    // shows up here.
    const std::pair<const char*, int> places[] = {
        {"_Neg", 1},
        {"_SCurve", 54},
        {"_Add", 55},
        {"_ExpRandRange", 103},
        {"_Halt", 104},
        {"_FunctionValue", 113},
        {"_SuperPerform", 137},
        {"_CompileExpression", 169},
        {"_UGenCodeString", 189},
    };
    for (const auto& [name, index] : places)
        EXPECT_EQ(getsym(name)->primitiveIndex, index) << name;
    EXPECT_EQ(getPrimitiveName(2), s_none);
}

TEST_F(Primitives, ABadRegistrationIsRefusedAndTheTableGrows)
{
    const std::lock_guard lock(gLangMutex);
    const int base = nextPrimitiveIndex();
    EXPECT_EQ(definePrimitive(base, 3, "Plain", succeed, 1, 0), -1);
    // This message gives the bare offset, while the two below give the sum of base and offset,
    // such as 1 - 2 = -1.
    EXPECT_THAT(posted(),
                EndsWith("*** Primitive Name must begin with an underscore ***\nname: 'Plain' index: 3\n"));
    EXPECT_EQ(definePrimitive(1, -2, "_Low", succeed, 1, 0), -1);
    EXPECT_THAT(posted(), EndsWith("*** Negative Primitive Index ***\nname: '_Low' index: -1\n"));
    EXPECT_EQ(definePrimitive(1, 0, "_Again", succeed, 1, 0), -1);
    EXPECT_THAT(posted(), EndsWith("*** Duplicate Primitive Index ***\nname: '_Again' index: 1\n"));
    // A refused registration uses up no index.
    EXPECT_EQ(nextPrimitiveIndex(), base);

    // A primitive with a key handler takes two entries. Begun in the last free place, its second
    // one lies past the end, so the table has to grow.
    const int last = gPrimitiveTable.maxSize - 1;
    const PrimitiveKeyHandler withKeys = [](VMGlobals*, int, int) -> int { return primOk; };
    EXPECT_EQ(definePrimitiveWithKeys(last, 0, "_Keyed", succeed, withKeys, 2, 1), last + 1);
    EXPECT_EQ(getsym("_Keyed")->primitiveIndex, last);
    EXPECT_EQ(nextPrimitiveIndex(), last + 2);
    EXPECT_EQ(getPrimitiveName(last + 2), s_none);
    // Primitives registered before the growth must still be found and called.
    EXPECT_EQ(evaluate("3.perform('neg')").get(), kroslot::integer(-3));
}

} // namespace
