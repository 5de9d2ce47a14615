/*
 * Adapts plain number functions to the form the interpreter calls, and registers them by name
 * together with the operator, range and series primitives. An adapter reads its operands through a
 * PrimitiveCall, hands on the failure code when reading fails, and answers through the same call.
 * The prime and bit helpers know nothing of the VM: ofReceiver takes one as a template argument,
 * and the helper's return type selects the kind of answer.
 */
#include "lang/runtime/math/math_primitives.h"

#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/math/fraction.h"
#include "lang/runtime/math/primes.h"
#include "lang/runtime/math/special_arithmetic.h"

namespace {

// The primitive that answers a function of its receiver, which must be a number.
template <class Number, auto function>
int ofReceiver(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    Number receiver{};
    if (int failure = call.readAll(receiver))
        return failure;
    return call.answer(function(receiver));
}

std::optional<int> primeAt(int index)
{
    // Since 0 is no prime, it can mark an index outside the table.
    const int prime = nthPrime(index);
    return prime ? std::optional(prime) : std::nullopt;
}

int primeNotAbove(int x)
{
    // 10 gives index 3 and so 7, while 7 gives 7 itself.
    return nthPrime(prevPrime(x));
}

int primeNotBelow(int x)
{
    return nthPrime(nextPrime(x));
}

std::optional<int> indexOfPrime(int x)
{
    const int index = findPrime(x);
    // Index 0 is valid, being that of 2, so the test cannot be for a nonzero index.
    return index >= 0 ? std::optional(index) : std::nullopt;
}

int32_t singlePrecisionBits(double x)
{
    // Narrowing rounds to a float first; 1.0 then gives 0x3F800000.
    return std::bit_cast<int32_t>(float(x));
}

int32_t highBits(double x)
{
    // For 1.0 this is 0x3FF00000.
    return wrapToInt32(std::bit_cast<int64_t>(x) >> 32);
}

int32_t lowBits(double x)
{
    return wrapToInt32(std::bit_cast<int64_t>(x));
}

int prFrom32Bits(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    int32_t bits = 0;
    if (int failure = call.read(bits))
        return failure;
    return call.answer(kroslot::foreignFloat(std::bit_cast<float>(bits)));
}

int prFrom64Bits(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    int32_t high = 0, low = 0;
    if (int failure = call.read(high, low))
        return failure;
    // The cast of low to uint32_t matters: a negative low widened directly would set all the upper
    // 32 bits and wipe out high. The sign bits that widening adds to high are shifted out.
    return call.answer(kroslot::foreignFloat(std::bit_cast<double>(uint64_t(high) << 32 | uint32_t(low))));
}

int prAsFraction(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    double x = 0;
    int maxDenominator = 0;
    if (int failure = call.readAll(x, maxDenominator))
        return failure;
    const std::optional<Fraction> fraction = approximateFraction(x, maxDenominator, call.arg(2).isTrue());
    if (!fraction)
        return primFailed;
    // A due slice runs before the Array exists, so it cannot free the Array.
    g->gc->CollectIfDue();
    return call.answer(newArrayOf(g, fraction->numerator, fraction->denominator));
}

} // namespace

void initMathPrimitives()
{
    // The last number counts the receiver, hence 1 for a primitive without arguments.
    definePrimitives({
        // The general handlers test the receiver's kind at no extra cost, so they serve these six too.
        {"_AddInt", prAddNum, 2},
        {"_SubInt", prSubNum, 2},
        {"_MulInt", prMulNum, 2},
        {"_AddFloat", prAddNum, 2},
        {"_SubFloat", prSubNum, 2},
        {"_MulFloat", prMulNum, 2},
        {"_NthPrime", ofReceiver<int, primeAt>, 1},
        {"_PrevPrime", ofReceiver<int, primeNotAbove>, 1},
        {"_NextPrime", ofReceiver<int, primeNotBelow>, 1},
        {"_IsPrime", ofReceiver<int, isPrime>, 1},
        {"_IndexOfPrime", ofReceiver<int, indexOfPrime>, 1},
        {"_As32Bits", ofReceiver<double, singlePrecisionBits>, 1},
        {"_High32Bits", ofReceiver<double, highBits>, 1},
        {"_Low32Bits", ofReceiver<double, lowBits>, 1},
        {"_From32Bits", prFrom32Bits, 2},
        {"_From64Bits", prFrom64Bits, 3},
        {"_ClipInt", mathClipInt, 3},
        {"_ClipFloat", mathClipFloat, 3},
        {"_ClipSignal", mathClipSignal, 3},
        {"_WrapInt", mathWrapInt, 3},
        {"_WrapFloat", mathWrapFloat, 3},
        {"_WrapSignal", mathWrapSignal, 3},
        {"_FoldInt", mathFoldInt, 3},
        {"_FoldFloat", mathFoldFloat, 3},
        {"_FoldSignal", mathFoldSignal, 3},
        {"_SimpleNumberSeries", prSimpleNumberSeries, 3},
        {"_AsFraction", prAsFraction, 3},
    });
}
