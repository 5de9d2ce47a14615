// Clipping, wrapping and folding a number or a Signal into a range.
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/math/math_primitives.h"
#include "lang/runtime/math/signal_arithmetic.h"

namespace {

// Into 0 .. count - 1. Crossed bounds give a negative count, for which the first shift matters.
int64_t reduce(int64_t x, int64_t count)
{
    if (x >= 0 && x < count)
        return x;
    // Comes up when folding with lo equal to hi, or wrapping with hi one below lo. The answer is
    // then lo, and the division by 0 below is avoided.
    if (count == 0)
        return 0;
    // For a count of 10, 12 gives 2, while -13 gives -3, which the last line lifts to 7.
    const int64_t remainder = (x >= count ? x - count : x + count) % count;
    return remainder < 0 ? remainder + count : remainder;
}

// An Integer's range includes `hi`, and a Float's does not.
int64_t wrapInteger(int64_t x, int64_t lo, int64_t hi)
{
    // Both ends count, so 0 to 9 holds 10 values: 10 becomes 0 and -1 becomes 9.
    return lo + reduce(x - lo, hi - lo + 1);
}

double wrapFloat(double x, double lo, double hi)
{
    return qz_mod(x - lo, hi - lo) + lo;
}

int64_t foldInteger(int64_t x, int64_t lo, int64_t hi)
{
    const int64_t range = hi - lo;
    // One period goes up and back, and meets each end once. In 0 to 10 the period is 20: 12 folds
    // to 8, and -3 has phase 17 and folds to 3.
    const int64_t phase = reduce(x - lo, 2 * range);
    return lo + (phase > range ? 2 * range - phase : phase);
}

// One way of bringing a value into a range, for each kind of operand.
struct Bounding {
    int64_t (*integers)(int64_t x, int64_t lo, int64_t hi);
    double (*floats)(double x, double lo, double hi);
    KroObject* (*signalByNumbers)(VMGlobals* g, KroObject* a, float lo, float hi);
    KroObject* (*signals)(VMGlobals* g, const KroObject* a, const KroObject* lo, const KroObject* hi);
};

// The member's type picks the version of qz_clip, for 64-bit integers or for doubles.
constexpr Bounding clipping{qz_clip, qz_clip, signal_clip_f, signal_clip_x};
constexpr Bounding wrapping{wrapInteger, wrapFloat, signal_wrap_f, signal_wrap_x};
constexpr Bounding folding{foldInteger, qz_fold, signal_fold_f, signal_fold_x};

// A Symbol absorbs this arithmetic too.
KroSymbol* symbolBound(const PrimitiveCall& call)
{
    // With two Symbols the first bound wins.
    return call.arg(1).asSymbol() ? call.arg(1).asSymbol() : call.arg(2).asSymbol();
}

int boundFloat(const PrimitiveCall& call, const Bounding& bounding)
{
    // Must come before the reading, which takes numbers.
    if (KroSymbol* symbol = symbolBound(call))
        return call.answer(symbol);
    double x = 0, lo = 0, hi = 0;
    if (int failure = call.readAll(x, lo, hi))
        return failure;
    return call.answer(bounding.floats(x, lo, hi));
}

int boundInteger(const PrimitiveCall& call, const Bounding& bounding)
{
    const auto x = call.receiver().asInteger(), lo = call.arg(1).asInteger(), hi = call.arg(2).asInteger();
    // One operand that isn't an Integer moves all three to the Float formula, which also deals
    // with a Symbol bound. Wrapping 10 into 0 to 10 gives 10, but into 0 to 10.0 gives 0.0.
    return x && lo && hi ? call.answer(bounding.integers(*x, *lo, *hi)) : boundFloat(call, bounding);
}

int boundSignal(const PrimitiveCall& call, const Bounding& bounding)
{
    if (KroSymbol* symbol = symbolBound(call))
        return call.answer(symbol);
    KroObject* signal = signalOrNull(call.receiver());
    if (!signal)
        return primWrongType;
    // Takes two Signals only. A Signal paired with a number goes on to the reading of two numbers
    // below, and a failure there is passed back.
    if (IsSignal(call.arg(1)) && IsSignal(call.arg(2)))
        return call.answer(
            bounding.signals(call.globals(), signal, call.arg(1).asObject(), call.arg(2).asObject()));
    float lo = 0, hi = 0;
    if (int failure = call.read(lo, hi))
        return failure;
    return call.answer(bounding.signalByNumbers(call.globals(), signal, lo, hi));
}

} // namespace

int mathClipInt(VMGlobals* g, int numArgsPushed)
{
    return boundInteger({g, numArgsPushed}, clipping);
}

int mathClipFloat(VMGlobals* g, int numArgsPushed)
{
    return boundFloat({g, numArgsPushed}, clipping);
}

int mathClipSignal(VMGlobals* g, int numArgsPushed)
{
    return boundSignal({g, numArgsPushed}, clipping);
}

int mathWrapInt(VMGlobals* g, int numArgsPushed)
{
    return boundInteger({g, numArgsPushed}, wrapping);
}

int mathWrapFloat(VMGlobals* g, int numArgsPushed)
{
    return boundFloat({g, numArgsPushed}, wrapping);
}

int mathWrapSignal(VMGlobals* g, int numArgsPushed)
{
    return boundSignal({g, numArgsPushed}, wrapping);
}

int mathFoldInt(VMGlobals* g, int numArgsPushed)
{
    return boundInteger({g, numArgsPushed}, folding);
}

int mathFoldFloat(VMGlobals* g, int numArgsPushed)
{
    return boundFloat({g, numArgsPushed}, folding);
}

int mathFoldSignal(VMGlobals* g, int numArgsPushed)
{
    return boundSignal({g, numArgsPushed}, folding);
}
