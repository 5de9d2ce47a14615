// What only native code calls, or can look into.
#include "lang/runtime/core_primitives/graph_walker.h"
#include "lang/runtime/core_primitives/slot_text_access.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/math/signal_arithmetic.h"
#include "tests/lang/runtime/running_library.h"

#include <gmock/gmock.h>

namespace {

using NativeAccess = RunningLibrary;

TEST_F(NativeAccess, TextIsCutToItsBuffer)
{
    const std::lock_guard lock(gLangMutex);
    const std::string longText(300, 'x');
    for (const kroslot text : {toSlot(g, longText), kroslot::symbol(getsym(longText))}) {
        EXPECT_EQ(slotStrLen(text), 300);
        // Four characters fit, as the fifth place is for the terminator.
        char shortBuffer[5];
        EXPECT_EQ(slotStrVal(text, shortBuffer, sizeof shortBuffer), primOk);
        EXPECT_STREQ(shortBuffer, "xxxx");
        // The first byte holds the length, which ends at 255, so 255 of the 300 characters follow
        // it and fill the buffer.
        unsigned char counted[256];
        EXPECT_EQ(slotPStrVal(text, counted), primOk);
        EXPECT_EQ(counted[0], 255);
        EXPECT_EQ(counted[255], 'x');
    }
    EXPECT_EQ(slotStrLen(o_one), -1);
    // The type is refused before the buffer matters, so a null one will do.
    EXPECT_EQ(slotStrVal(o_one, nullptr, 5), primWrongType);
}

// Archives store these numbers.
TEST_F(NativeAccess, TheWalkerNumbersParentsFirstAndSlotsInOrder)
{
    const std::lock_guard lock(gLangMutex);
    // Each array begins with the number it should get. The walk goes to the bottom of one slot
    // before the next, so [3] comes before [4], and the shared array keeps the number 2 from its
    // first meeting, which leaves five objects.
    const Rooted graph = evaluate("var shared = [2]; [0, [1, shared, [3]], shared, [4]]");
    GraphWalker walker;
    walker.walk(graph.get(), [](const KroObject*) { return true; });
    ASSERT_EQ(walker.objects().size(), 5u);
    for (const KroObject* object : walker.objects())
        EXPECT_EQ(GraphWalker::numberOf(object), object->slots()[0].asInt());
}

TEST_F(NativeAccess, AChainDeeperThanTheMachineStackIsCopiedAndFrozen)
{
    const std::lock_guard lock(gLangMutex);
    // Copying or freezing by one native call per link would need 300000 nested frames.
    const Rooted chain = evaluate("var link; 300000.do { link = [link, 0] }; link.prDeepCopy.deepFreeze");
    int length = 0;
    // The innermost link holds nil, which ends the loop. A link that was not frozen ends it early
    // and shows as a shorter length.
    for (const KroObject* link = chain.object(); link && link->isPermanent();
         link = link->slots()[0].objectOrNull())
        ++length;
    EXPECT_EQ(length, 300000);
}

TEST_F(NativeAccess, SignalOperationsWithoutAnOperator)
{
    using testing::ElementsAre;
    const std::lock_guard lock(gLangMutex);
    const Rooted signal = evaluate("Signal[-2, 0, 3, 4]");
    const auto resultOf = [&](auto operation) {
        const std::span<float> result = operation(g, signal.object())->template elements<float>();
        return std::vector(result.begin(), result.end());
    };
    EXPECT_THAT(resultOf(signal_negative), ElementsAre(1, 0, 0, 0));
    // Zero counts as positive here, but not in the strict test below.
    EXPECT_THAT(resultOf(signal_positive), ElementsAre(0, 1, 1, 1));
    EXPECT_THAT(resultOf(signal_strictly_positive), ElementsAre(0, 0, 1, 1));
    // Every other sample changes sign, starting with the first.
    EXPECT_THAT(resultOf(signal_nyqring), ElementsAre(2, 0, -3, 4));
}

} // namespace
