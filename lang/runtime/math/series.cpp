// The Array of `(first, second .. last)`: Integers when all three are, otherwise Floats.
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/math/math_primitives.h"
#include "lang/runtime/post/post.h"

namespace {

constexpr int maxSeriesSize = 0xFFFFFFF;

// Keeps `last` in a Float series whose step cannot be represented exactly.
constexpr double stepTolerance = 0.001;

template <class Number>
int answerSeries(const PrimitiveCall& call, Number first, Number step, double size)
{
    // The negated form also refuses a NaN, for which both comparisons are false.
    if (!(size >= 1 && size <= maxSeriesSize)) {
        post("prSimpleNumberSeries: array size %i exceeds limit (%i)\n", toInt32(size), maxSeriesSize);
        return primFailed;
    }
    VMGlobals* g = call.globals();
    KroObject* array = newKroArray(g->gc, int(size), 0, true);
    array->size = int(size);
    // Multiplying by i, rather than adding the step repeatedly, keeps Float rounding errors from
    // piling up.
    for (int i = 0; i < array->size; ++i)
        array->slots()[i] = toSlot(g, first + i * step);
    return call.answer(array);
}

int integerSeries(const PrimitiveCall& call, int64_t first, int64_t last)
{
    const std::optional<int32_t> second = call.arg(1).asInteger();
    const int64_t step = second ? *second - first : first < last ? 1 : -1;
    // 1, 3 .. 10 gives 9 / 2 + 1 = 5 elements, ending at 9. A second equal to first gives one
    // element instead of a division by zero. In 64 bits the difference of two Integers cannot
    // overflow.
    return answerSeries(call, first, step, step == 0 ? 1 : double((last - first) / step + 1));
}

int floatSeries(const PrimitiveCall& call, double first, double last)
{
    const double step = call.arg(1).asDouble().value_or(last > first ? first + 1 : first - 1) - first;
    // For 0, 0.1 .. 0.3 the quotient falls just under 3; the tolerance lifts it over, giving 4
    // elements. A step of 0 gives an infinity or a NaN, which answerSeries refuses.
    return answerSeries(call, first, step, std::floor((last - first) / step + stepTolerance) + 1);
}

} // namespace

int prSimpleNumberSeries(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const kroslot first = call.receiver(), second = call.arg(1), last = call.arg(2);
    if (first.isInt() && last.isInt() && (second.isInt() || second.isNil()))
        return integerSeries(call, first.asInt(), last.asInt());
    if (!first.isNumber() || !last.isNumber())
        return primWrongType;
    return floatSeries(call, first.asNumber(), last.asNumber());
}
