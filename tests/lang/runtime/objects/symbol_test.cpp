/*
 * Checks the symbol table and what symbols know about themselves: one symbol per spelling while
 * the table grows or is copied, flags derived from the spelling, warnings for names that nothing
 * defines, and the fixed positions of special selectors and classes.
 */
#include "lang/runtime/symbols/special_selectors.h"
#include "lang/runtime/symbols/symbol_table.h"
#include "tests/lang/runtime/bare_world.h"
#include "tests/lang/runtime/post_capture.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using testing::Not;

// Leaves start() to the tests, since one of them has to define a method before it.
struct Symbols : testing::Test, BareWorld {};

TEST_F(Symbols, StayUniqueWhileTheTableGrows)
{
    SymbolTable table(kro_pool_runtime, 8192);
    std::vector<KroSymbol*> made;
    for (int i = 0; i < 4097; ++i) {
        EXPECT_EQ(table.Entries().size(), 8192u);
        made.push_back(table.Make(std::to_string(i)));
    }
    // 4096 symbols, half of the 8192 entries, still fit; the 4097th makes the table double.
    EXPECT_EQ(table.Entries().size(), 16384u);

    SymbolTable copy(kro_pool_runtime, 16);
    copy.CopyFrom(table);
    for (int i = 0; i < 4097; ++i) {
        ASSERT_EQ(table.Make(std::to_string(i)), made[i]);
        // The copy finds the same pointers, so it shares the symbols. It began with 16 entries and
        // had to make room for 4097.
        ASSERT_EQ(copy.Find(std::to_string(i)), made[i]);
    }
    EXPECT_EQ(table.Find("absent"), nullptr);
    // Neither making known names again nor looking for an absent one adds an item.
    EXPECT_EQ(table.NumItems(), 4097);
}

TEST_F(Symbols, KnowTheirSpellingAndTrueLength)
{
    const std::pair<const char*, int> cases[] = {
        {"Array", symClassName},
        {"_Add", symPrimitive},
        {"value_", symSetter},
        {"_", 0},
        {"", 0},
        {"Meta_Array", symClassName | symMetaclass},
    };
    for (const auto& [text, flags] : cases)
        EXPECT_EQ(getsym(text)->flags, flags) << text;

    const std::string longName(10000, 'X');
    EXPECT_EQ(getmetasym(longName)->text(), "Meta_" + longName);
    // The length of 6 includes the NUL, but the spelling ends before it.
    EXPECT_EQ(getsym({"new\0er", 6}), s_new);
}

TEST_F(Symbols, OnlyUnboundNamesAreReported)
{
    // The flag marks a name as sent. The capital letter then decides whether a missing class or a
    // missing method is reported.
    for (const char* sent : {"defined", "missing", "Missing"})
        getsym(sent)->flags |= symSent;
    // An index other than the initial one counts as bound.
    getsym("_Bound")->primitiveIndex = 1;
    getsym("_Unbound");
    define(class_object, "defined");
    start();

    PostCapture posted;
    g->symbolTable->CheckSymbols();
    const std::string warnings = posted.take();
    EXPECT_THAT(warnings, HasSubstr("WARNING: Primitive '_Unbound' used but not bound\n"));
    EXPECT_THAT(warnings, HasSubstr("WARNING: Symbol 'Missing' used but not defined as a Class\n"));
    EXPECT_THAT(warnings, HasSubstr("WARNING: Method 'missing' called but not defined\n"));
    for (const char* quiet : {"'defined'", "'_Bound'", "'Array'", "'value'"})
        EXPECT_THAT(warnings, Not(HasSubstr(quiet)));
}

TEST_F(Symbols, SpecialTablesFollowARecompilation)
{
    resetObjectWorld();
    EXPECT_EQ(selectorOf(BinaryOp::firstArg), findsym("<!"));
    // Written as numbers, so an entry inserted further up a table shifts them and fails here.
    EXPECT_EQ(findsym("<!")->specialIndex, 46);
    EXPECT_EQ(findsym("digitValue")->specialIndex, 45);
    EXPECT_EQ(selectorOf(SpecialSelector::Value)->specialIndex, -1);
    EXPECT_EQ(gSpecialSelectors[76], findsym("series"));
    EXPECT_EQ(gSpecialClasses[49], findsym("Rect"));
}

} // namespace
