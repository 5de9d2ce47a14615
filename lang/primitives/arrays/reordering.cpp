// New arrays of the receiver's class that hold its elements in another order or number.
#include "foundation/numbers/rgen.h"
#include "lang/primitives/arrays/array_elements.h"
#include "lang/primitives/arrays/array_primitives.h"

namespace {

// Answers `build(array)`.
template <class Builder>
int answerBuilt(PrimitiveCall call, Builder build)
{
    KroObject* array = asAnyArray(call.receiver());
    return array ? call.answer(build(array)) : primWrongType;
}

// Answers `build(array, n)` for the Integer argument n.
template <class Builder>
int answerBuiltWithInteger(PrimitiveCall call, Builder build)
{
    const auto argument = call.arg(1).asInteger();
    if (!argument)
        return primWrongType;
    return answerBuilt(call, [&](KroObject* array) { return build(array, *argument); });
}

// The elements and then their reflection, less one of each end that is not to sound twice.
int answerMirrored(PrimitiveCall call, bool repeatsLast, bool repeatsFirst)
{
    return answerBuilt(call, [=](KroObject* array) {
        const int size = array->size;
        const int64_t fullSize = 2 * int64_t(size) - !repeatsLast;
        return gather(call.globals(), array, fullSize - !repeatsFirst,
                      [=](int i) { return i < size ? i : fullSize - 1 - i; });
    });
}

// A copy in which each element in turn has changed places with one of those from it on. `choose` is
// told how many these are, and answers an offset among them.
template <class Chooser>
KroObject* shuffled(VMGlobals* g, const KroObject* array, Chooser choose)
{
    KroObject* result = copyObject(g->gc, array, true);
    withElements(result, [&](auto* elements) {
        for (int i = 0; i < result->size - 1; ++i)
            std::swap(elements[i], elements[i + choose(result->size - i)]);
    });
    return result;
}

int answerExtended(PrimitiveCall call, int (*mapIndex)(int64_t index, int size))
{
    VMGlobals* g = call.globals();
    return answerBuiltWithInteger(call, [=](KroObject* array, int size) {
        if (array->size == 0)
            return instantiateObject(g->gc, array->classptr, std::max(size, 0), true, true);
        return gather(g, array, size, [=](int i) { return mapIndex(i, array->size); });
    });
}

// One side of a pyramid: the prefixes or the suffixes of an array, by rising or by falling length.
struct Slope {
    bool suffixes;
    bool rising;
};

// A second slope leaves out its first run, whose length the first slope has just reached.
struct Pyramid {
    Slope first;
    std::optional<Slope> second;
};

constexpr Slope risingPrefixes{false, true}, risingSuffixes{true, true};
constexpr Slope fallingPrefixes{false, false}, fallingSuffixes{true, false};

constexpr Pyramid pyramids[] = {
    {risingPrefixes},
    {risingSuffixes},
    {fallingPrefixes},
    {fallingSuffixes},
    {risingPrefixes, fallingPrefixes},
    {risingSuffixes, fallingSuffixes},
    {fallingPrefixes, risingPrefixes},
    {fallingSuffixes, risingSuffixes},
    {risingPrefixes, fallingSuffixes},
    {risingSuffixes, fallingPrefixes},
};

// Calls `visit(start, length)` for each run of the pyramid over `size` elements.
template <class Visitor>
void forEachRun(const Pyramid& pyramid, int size, Visitor visit)
{
    const auto walk = [&](Slope slope, int firstRun) {
        for (int run = firstRun; run < size; ++run) {
            const int length = slope.rising ? run + 1 : size - run;
            visit(slope.suffixes ? size - length : 0, length);
        }
    };
    walk(pyramid.first, 0);
    if (pyramid.second)
        walk(*pyramid.second, 1);
}

KroObject* buildPyramid(VMGlobals* g, const KroObject* array, const Pyramid& pyramid)
{
    int64_t total = 0;
    forEachRun(pyramid, array->size, [&](int, int length) { total += length; });
    KroObject* result = newArrayLike(g, array, total);
    forEachRun(pyramid, array->size, [=](int start, int length) {
        moveElements(result, result->size, array, start, length);
        result->size += length;
    });
    return result;
}

} // namespace

int prArrayReverse(VMGlobals* g, int numArgsPushed)
{
    return answerBuilt(PrimitiveCall(g, numArgsPushed), [g](KroObject* array) {
        const int last = array->size - 1;
        return gather(g, array, array->size, [last](int i) { return last - i; });
    });
}

int prArrayMirror(VMGlobals* g, int numArgsPushed)
{
    return answerMirrored(PrimitiveCall(g, numArgsPushed), false, true);
}

int prArrayMirror1(VMGlobals* g, int numArgsPushed)
{
    return answerMirrored(PrimitiveCall(g, numArgsPushed), false, false);
}

int prArrayMirror2(VMGlobals* g, int numArgsPushed)
{
    return answerMirrored(PrimitiveCall(g, numArgsPushed), true, true);
}

int prArrayStutter(VMGlobals* g, int numArgsPushed)
{
    return answerBuiltWithInteger(PrimitiveCall(g, numArgsPushed), [g](KroObject* array, int repeats) {
        return gather(g, array, int64_t(array->size) * repeats, [repeats](int i) { return i / repeats; });
    });
}

int prArrayRotate(VMGlobals* g, int numArgsPushed)
{
    return answerBuiltWithInteger(PrimitiveCall(g, numArgsPushed),
                                  [g](KroObject* array, int places) { return rotated(g, array, places); });
}

int prArrayScramble(VMGlobals* g, int numArgsPushed)
{
    return answerBuilt(PrimitiveCall(g, numArgsPushed), [g](KroObject* array) {
        return shuffled(g, array, [g](int choices) { return g->rgen->irand(choices); });
    });
}

// The choices are the digits of the permutation's number, each in the base of its own range.
int prArrayPermute(VMGlobals* g, int numArgsPushed)
{
    return answerBuiltWithInteger(PrimitiveCall(g, numArgsPushed), [g](KroObject* array, int64_t number) {
        return shuffled(g, array, [&number](int choices) {
            const int digit = wrapIndex(number, choices);
            number = (number - digit) / choices;
            return digit;
        });
    });
}

int prArrayPyramid(VMGlobals* g, int numArgsPushed)
{
    return answerBuiltWithInteger(PrimitiveCall(g, numArgsPushed), [g](KroObject* array, int pattern) {
        return buildPyramid(g, array, pyramids[qz_clip(pattern, 1, std::size(pyramids)) - 1]);
    });
}

int prArraySlide(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    const auto window = call.arg(1).asInteger();
    const auto step = call.arg(2).asInteger();
    if (!array || !window || !step)
        return primWrongType;
    if (*step < 1)
        return primFailed;
    const int64_t numWindows = std::max<int64_t>((int64_t(*step) + array->size - *window) / *step, 0);
    return call.answer(gather(g, array, numWindows * std::max(*window, 0),
                              [&](int i) { return i / *window * *step + i % *window; }));
}

int prArrayExtendWrap(VMGlobals* g, int numArgsPushed)
{
    return answerExtended(PrimitiveCall(g, numArgsPushed), wrapIndex);
}

int prArrayExtendFold(VMGlobals* g, int numArgsPushed)
{
    return answerExtended(PrimitiveCall(g, numArgsPushed), foldIndex);
}

int prArrayExtendLast(VMGlobals* g, int numArgsPushed)
{
    return answerExtended(PrimitiveCall(g, numArgsPushed), clipIndex);
}
