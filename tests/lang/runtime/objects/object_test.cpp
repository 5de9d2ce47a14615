/*
 * Pins down how indexed objects are sized, filled, converted, copied, frozen, grown and freed. The
 * fixture calls start() while it is built, so a test body can use gc and g at once. Values go in
 * through putIndexedSlot or putIndexedFloat, whose result codes are part of what is tested, and
 * come back as slots through at(). That helper drops the result of getIndexedSlot, so it suits
 * valid indices.
 */
#include "tests/lang/runtime/bare_world.h"

#include <gtest/gtest.h>

namespace {

struct Objects : testing::Test, BareWorld {
    Objects() { start(); }

    static kroslot at(const KroObject* object, int index)
    {
        kroslot element;
        getIndexedSlot(object, &element, index);
        return element;
    }
};

TEST_F(Objects, RoomComesInPowersOfTwo)
{
    // Class 1 covers 1 to 16 bytes and each further class doubles that: 1024 is 16 doubled six
    // times, hence 7, and one byte more needs class 8.
    const std::pair<size_t, int> cases[] = {{0, 0},    {1, 1},    {16, 1},      {17, 2},
                                            {1024, 7}, {1025, 8}, {1 << 30, 27}};
    for (const auto& [numBytes, sizeClass] : cases)
        EXPECT_EQ(sizeClassOf(numBytes), sizeClass) << numBytes;
    EXPECT_EQ(newKroSymbolArray(gc, 5, 0, false)->capacity(), 8);
    // Five elements of four bytes take 20; the next power of two is 32, which has room for 8.
    EXPECT_EQ(newKroInt32Array(nullptr, 5, 0, false)->capacity(), 8);
}

TEST_F(Objects, EachFormatFillsConvertsAndRefusesInItsOwnWay)
{
    const kroslot seven = kroslot::integer(7), sevenPointZero = kroslot::computedFloat(7);
    const kroslot symbol = kroslot::symbol(s_value);
    // What is read back can differ from what was stored, since an element keeps just its own
    // width: 0x1FFFE loses its upper bits to become 0xFFFE, which is -2 in 16 bits, and the
    // character 0xA5 is 165 - 256 = -91.
    const struct {
        KroClass* cls;
        kroslot blank, stored, readBack, refused;
    } cases[] = {
        {class_doublearray, o_fzero, seven, sevenPointZero, symbol},
        {class_signal, o_fzero, kroslot::computedFloat(0.1), kroslot::computedFloat(0.1f), o_nil},
        {class_int32array, o_zero, o_negtwo, o_negtwo, sevenPointZero},
        {class_int16array, o_zero, kroslot::integer(0x1FFFE), o_negtwo, o_true},
        {class_int8array, o_zero, kroslot::integer(255), o_negone, kroslot::character('a')},
        {class_string, kroslot::character(' '), kroslot::character(0xA5), kroslot::character(-91), seven},
        {class_symbolarray, o_none, symbol, symbol, o_nil},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.cls));
        EXPECT_EQ(instantiateObject(gc, c.cls, 3, false, false)->size, 0);
        KroObject* array = instantiateObject(gc, c.cls, 3, true, false);
        EXPECT_EQ(putIndexedSlot(g, array, c.stored, 1), primOk);
        EXPECT_EQ(putIndexedSlot(g, array, c.refused, 1), primWrongType);
        EXPECT_EQ(at(array, 1), c.readBack);
        EXPECT_EQ(at(array, 2), c.blank);
        EXPECT_EQ(at(copyObjectRange(gc, array, 1, 1, false), 0), c.readBack);
        gc->BecomeImmutable(array);
        EXPECT_EQ(putIndexedSlot(g, array, c.stored, 2), primImmutable);
        // A symbol array could not take a float anyway, yet the answer is primImmutable:
        // immutability is tested before the kind.
        EXPECT_EQ(putIndexedFloat(array, 7, 2), primImmutable);
        EXPECT_EQ(at(array, 2), c.blank);
    }
}

TEST_F(Objects, NumericReadersTestTheIndexAndTheKind)
{
    KroObject* array = newArray(3);
    putIndexedFloat(array, -2.7, 0);
    putIndexedFloat(array, 1e10, 1);
    int value = 0;
    EXPECT_EQ(getIndexedInt(array, 1, &value), primOk);
    // 1e10 does not fit an int; the reader must yield this fixed value rather than leave the
    // conversion undefined.
    EXPECT_EQ(value, INT32_MIN);
    EXPECT_EQ(getIndexedInt(array, 0, &value), primOk);
    EXPECT_EQ(getIndexedInt(array, 2, &value), primWrongType);
    EXPECT_EQ(getIndexedInt(array, 3, &value), primIndexOutOfRange);
    EXPECT_EQ(getIndexedInt(array, -1, &value), primIndexOutOfRange);
    EXPECT_EQ(getIndexedInt(newKroString(gc, "abc", 0, false), 0, &value), primWrongType);
    EXPECT_EQ(getIndexedInt(g->process, 0, &value), primWrongType);
    // -2.7 was cut towards zero by the second read, and the failed reads after it left the value
    // alone.
    EXPECT_EQ(value, -2);
}

TEST_F(Objects, CopiesAreClippedCollectedAndWritable)
{
    const KroObject* literal = newKroString(nullptr, "abcde", objConstant, false);
    const KroObject* copy = copyObject(gc, literal, false);
    EXPECT_EQ(copy->text(), "abcde");
    EXPECT_EQ(copy->classptr, class_string);
    EXPECT_FALSE(copy->isImmutable() || copy->isPermanent());
    EXPECT_EQ(copyObjectRange(gc, literal, -3, INT32_MAX, false)->text(), "abcde");
    EXPECT_EQ(copyObjectRange(gc, literal, 4, 2, false)->text(), "");
    // In int arithmetic, end - start + 1 would overflow with these bounds, so they must be clipped
    // first.
    EXPECT_EQ(copyObjectRange(gc, literal, INT32_MAX, INT32_MIN, false)->text(), "");
}

TEST_F(Objects, APermanentArrayGrowsAndLeavesNothingBehind)
{
    // Compared at the end, so that an outgrown block left behind while the array grew to 100
    // elements would show.
    const size_t freeBefore = kro_pool_runtime->TotalFree();
    kroslot array;
    for (int i = 0; i < 100; ++i)
        objAddIndexedSlotGrow(&array, kroslot::integer(i));
    ASSERT_EQ(array.asObject()->size, 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(at(array.asObject(), i), kroslot::integer(i));

    KroObject* frozen = newArray(1);
    gc->BecomePermanent(frozen);
    for (kroslot slot : {array, o_emptyarray, kroslot::object(frozen)}) {
        freeKroSlot(&slot);
        EXPECT_TRUE(slot.isNil());
    }
    EXPECT_EQ(kro_pool_runtime->TotalFree(), freeBefore);
}

} // namespace
