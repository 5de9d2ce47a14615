// Arrays read as weights and as envelopes.
#include "foundation/numbers/envelope_curve.h"
#include "foundation/numbers/rgen.h"
#include "lang/primitives/arrays/array_elements.h"
#include "lang/primitives/arrays/array_primitives.h"

namespace {

// An envelope is one head followed by segments of equal size, so segment i starts at
// envelopeHeadSize + i * segmentSize.
constexpr int envelopeHeadSize = EnvelopeHead::size;
constexpr int segmentSize = EnvelopeSegment::size;

// The result of normalizing has the format of its source, so formats other than these three are
// refused before any work is done.
bool canHoldFloats(const KroObject* array)
{
    return array->obj_format == obj_slot || array->obj_format == obj_double || array->obj_format == obj_float;
}

// Reads consecutive elements as numbers, by the types of the variables.
template <class... Numbers>
bool readNumbers(const KroObject* array, int index, Numbers&... numbers)
{
    // The elements are read from left to right up to the first that is no number; the variables
    // after it are left unset. The caller makes sure that the indices are in range.
    return (Argument(elementAt(array, index++)).read(numbers) && ...);
}

// Answers the level inside the segment whose values start at index `segment`.
int answerLevel(PrimitiveCall call, const KroObject* envelope, int segment, double begin, double end,
                double position)
{
    int curve;
    double curvature = 0;
    if (!readNumbers(envelope, segment + EnvelopeSegment::curve, curve))
        return primWrongType;
    // The curvature is read for this kind of curve alone. For the others it stays 0, and what the
    // array holds in its place does not matter.
    if (EnvelopeCurve(curve) == EnvelopeCurve::curvature
        && !readNumbers(envelope, segment + EnvelopeSegment::curvature, curvature))
        return primWrongType;
    return call.answer(envelopeLevel(EnvelopeCurve(curve), curvature, begin, end, position));
}

} // namespace

int prArrayNormalizeSum(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = asAnyArray(call.receiver());
    if (!array || !canHoldFloats(array))
        return primWrongType;

    // The whole array is summed before the copy is made, so an element that is no number fails
    // without a result. This pass also lets the second loop use asNumber unchecked.
    double sum = 0;
    for (int i = 0; i < array->size; ++i) {
        double element;
        if (!readNumbers(array, i, element))
            return primWrongType;
        sum += element;
    }
    // For [1, 3] the sum is 4 and the scale 0.25, which gives [0.25, 0.75].
    const double scale = 1 / sum;
    KroObject* result = copyObject(g->gc, array, true);
    for (int i = 0; i < array->size; ++i)
        putIndexedFloat(result, elementAt(array, i).asNumber() * scale, i);
    return call.answer(result);
}

int prArrayWIndex(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* weights = asAnyArray(call.receiver());
    if (!weights)
        return primWrongType;

    const double chosen = g->rgen->drawUnipolar();
    double sum = 0;
    for (int i = 0; i < weights->size; ++i) {
        double weight;
        if (!readNumbers(weights, i, weight))
            return primWrongType;
        sum += weight;
        // The first index whose running sum reaches the draw wins. For weights [0.2, 0.5, 0.3] and
        // a draw of 0.6 the sums are 0.2 and 0.7, so the answer is 1. Weights after that one are
        // not read.
        if (chosen <= sum)
            return call.answer(i);
    }
    // Weights whose sum stays below the draw, if only by rounding, end at the last index. An empty
    // array gives -1.
    return call.answer(weights->size - 1);
}

int prArrayEnvAt(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* envelope = asAnyArray(call.receiver());
    if (!envelope)
        return primWrongType;
    // This has to precede readNumbers, which does not check the indices it is given.
    if (envelope->size < envelopeHeadSize + segmentSize)
        return primFailed;
    double time, level;
    int numSegments;
    // The two calls report in opposite senses: call.read gives nonzero on failure, readNumbers
    // gives true on success.
    if (call.read(time) || !readNumbers(envelope, EnvelopeHead::initialLevel, level, numSegments))
        return primWrongType;

    // The count is a value stored in the array and may claim more segments than there are, so the
    // real size limits it.
    numSegments = std::min(numSegments, (envelope->size - envelopeHeadSize) / segmentSize);
    double startTime = 0;
    for (int i = 0; i < numSegments; ++i) {
        const int segment = envelopeHeadSize + i * segmentSize;
        double endLevel, duration;
        if (!readNumbers(envelope, segment + EnvelopeSegment::endLevel, endLevel, duration))
            return primWrongType;
        // A time exactly on a boundary belongs to the later segment. With durations 1 and 2, time
        // 2 passes the first, as 0 + 1 is not above 2, and falls in the second at (2 - 1) / 2 =
        // 0.5.
        if (startTime + duration > time)
            return answerLevel(call, envelope, segment, level, endLevel, (time - startTime) / duration);
        level = endLevel;
        startTime += duration;
    }
    // Past the end the last level holds. With a count of zero or less this is still the initial
    // level.
    return call.answer(level);
}
