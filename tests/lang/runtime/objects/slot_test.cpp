/*
 * Checks the slot, the 64-bit value that holds numbers, symbols, characters and pointers alike,
 * where kinds other than floats share the bit patterns of NaNs. The tests cover the class found
 * for a slot, NaNs arriving from outside, raw method fields that overlay slots, and exact hashes.
 */
#include "lang/runtime/objects/hash.h"
#include "tests/lang/runtime/bare_world.h"

#include <gtest/gtest.h>

namespace {

struct Slots : testing::Test, BareWorld {
    Slots() { start(); }
};

TEST_F(Slots, EveryKindHasItsClassAndOnlyARawPointerReadsAsOne)
{
    int target = 0;
    // Negative zero and the negated NaN have the sign bit set, and must still count as floats.
    const std::pair<kroslot, KroClass*> cases[] = {
        {o_nil, class_nil},
        {o_true, class_true},
        {o_false, class_false},
        {kroslot::integer(-1), class_int},
        {kroslot::character(-91), class_char},
        {o_none, class_symbol},
        {o_emptyarray, class_array},
        {kroslot::rawPointer(&target), class_rawptr},
        {o_inf, class_float},
        {kroslot::computedFloat(-0.0), class_float},
        {kroslot::computedFloat(-std::nan("")), class_float},
    };
    for (const auto& [slot, cls] : cases) {
        SCOPED_TRACE(nameOf(cls));
        EXPECT_EQ(classOfSlot(slot), cls);
        EXPECT_EQ(slot.isFloat(), cls == class_float);
        // The address of a local is never null, so a slot of another kind cannot pass by accident.
        EXPECT_EQ(slot.asRawPointer(), cls == class_rawptr ? &target : nullptr);
        EXPECT_EQ(isKindOfSlot(slot, class_object), cls == class_array);
    }
}

TEST_F(Slots, ANaNFromOutsideCannotSpellAnotherKind)
{
    KroObject* doubles = instantiateObject(gc, class_doublearray, 1, true, false);
    KroObject* floats = instantiateObject(gc, class_floatarray, 1, true, false);
    KroObject* slots = newArray(1);
    const kroslot plainNaN = kroslot::computedFloat(std::numeric_limits<double>::quiet_NaN());
    // The last one is a signalling NaN, which arithmetic would turn into an object.
    for (uint64_t bits : {0x7FF9000200000007, 0x7FFA000000001000, 0x7FFC000000001000, 0x7FF2000000001000}) {
        for (KroObject* array : {doubles, floats, slots}) {
            kroslot element;
            // bit_cast hands over the pattern without arithmetic. Each pattern has all exponent
            // bits set and a fraction that is not zero, so it is a NaN.
            putIndexedFloat(array, std::bit_cast<double>(bits), 0);
            getIndexedSlot(array, &element, 0);
            EXPECT_EQ(element, plainNaN) << nameOf(array->classptr);
        }
        // The double array keeps the foreign bits as they came; the plain NaN is made when the
        // element is read.
        EXPECT_EQ(doubles->data<uint64_t>()[0], bits);
    }
}

// The raw fields share memory with the first two slots, so code that walks the slots must see
// floats there and follow nothing.
TEST_F(Slots, TheRawFieldsOfAMethodNeverLookLikeAPointer)
{
    KroBlock* def = newKroBlock(objConstant);
    def->raw.frameSize = 2080;
    def->raw.popSize = 250;
    def->raw.posArgs = 127;
    EXPECT_TRUE(def->slots()[0].isFloat());
    EXPECT_TRUE(def->slots()[1].isFloat());
}

TEST_F(Slots, HashesAreExact)
{
    // The accented text has bytes above 0x7F, so a hash that read them as signed characters would
    // come out different.
    const std::pair<kroslot, uint32_t> cases[] = {
        {kroslot::symbol(getsym("")), 0},
        {kroslot::symbol(getsym("frequency")), 0x73AC2ED4},
        {kroslot::symbol(getsym("é€")), 0xAF30F108},
        {kroslot::integer(-7), 0x07F1124C},
        {kroslot::character(-91), 0x54DF121D},
        {kroslot::computedFloat(0.1), 0xD469C9E4},
    };
    for (const auto& [slot, hash] : cases)
        EXPECT_EQ(calcHash(slot), hash);
}

} // namespace
