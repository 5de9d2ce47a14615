// An Integer as 32 bits. The operations are unsigned, so none of them can overflow.
#include "lang/primitives/groups.h"
#include "lang/runtime/interpreter/primitive_call.h"

namespace {

constexpr int wordBits = 32;

int log2Ceil(uint32_t bits)
{
    // For 5, bits - 1 is 4, which is 3 bits wide, so the answer is 3. 1 gives 0, and 0 wraps round
    // to all ones and gives 32.
    return int(std::bit_width(bits - 1));
}

// Answers a function of the receiver's bits.
template <class Operation>
int answerBits(PrimitiveCall call, Operation operation)
{
    return call.answer(operation(call.receiver().slot().valueWord()));
}

int prNextPowerOfTwo(VMGlobals* g, int numArgsPushed)
{
    // The remainder binds tighter than the shift and keeps it below 32, since a shift by the full
    // width is undefined. 5 gives 8; 0 and anything above 2^31 give 1.
    return answerBits(PrimitiveCall(g, numArgsPushed),
                      [](uint32_t bits) { return 1u << log2Ceil(bits) % wordBits; });
}

int prIsPowerOfTwo(VMGlobals* g, int numArgsPushed)
{
    // Subtracting 1 flips the lowest set bit and those below it, so the result is 0 when at most
    // one bit is set. Zero therefore answers true as well.
    return answerBits(PrimitiveCall(g, numArgsPushed),
                      [](uint32_t bits) { return (bits & (bits - 1)) == 0; });
}

int prCLZ(VMGlobals* g, int numArgsPushed)
{
    // Zero gives 32, and a negative Integer gives 0.
    return answerBits(PrimitiveCall(g, numArgsPushed), [](uint32_t bits) { return std::countl_zero(bits); });
}

int prCTZ(VMGlobals* g, int numArgsPushed)
{
    return answerBits(PrimitiveCall(g, numArgsPushed), [](uint32_t bits) { return std::countr_zero(bits); });
}

int prNumBits(VMGlobals* g, int numArgsPushed)
{
    // 5 gives 3, zero gives 0 and a negative Integer gives 32.
    return answerBits(PrimitiveCall(g, numArgsPushed), [](uint32_t bits) { return std::bit_width(bits); });
}

int prLog2Ceil(VMGlobals* g, int numArgsPushed)
{
    return answerBits(PrimitiveCall(g, numArgsPushed), log2Ceil);
}

int prBinaryGrayCode(VMGlobals* g, int numArgsPushed)
{
    // The shift keeps the sign.
    return answerBits(PrimitiveCall(g, numArgsPushed),
                      [](uint32_t bits) { return bits ^ (int32_t(bits) >> 1); });
}

// Every flag but false sets the bit.
int prSetBit(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    int position;
    if (int failure = call.read(position))
        return failure;
    // The position wraps at 32 in either direction: 33 means bit 1 and -1 means bit 31.
    const uint32_t mask = 1u << uint32_t(position) % wordBits;
    return answerBits(call,
                      [&](uint32_t bits) { return call.arg(2).isFalse() ? bits & ~mask : bits | mask; });
}

int prHammingDistance(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    int a, b;
    if (int failure = call.readAll(a, b))
        return failure;
    // The differing bits are counted: 5 and 6 differ in the lowest two, which gives 2.
    return call.answer(std::popcount(uint32_t(a ^ b)));
}

} // namespace

void initBitPrimitives()
{
    // The last number of each row includes the receiver.
    definePrimitives({
        {"_NextPowerOfTwo", prNextPowerOfTwo, 1},
        {"_IsPowerOfTwo", prIsPowerOfTwo, 1},
        {"_CLZ", prCLZ, 1},
        {"_CTZ", prCTZ, 1},
        {"_NumBits", prNumBits, 1},
        {"_Log2Ceil", prLog2Ceil, 1},
        {"_SetBit", prSetBit, 3},
        {"_BinaryGrayCode", prBinaryGrayCode, 1},
        {"_HammingDistance", prHammingDistance, 2},
    });
}
