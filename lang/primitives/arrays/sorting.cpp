// Sorting an Array of numbers in place, in the order that `<=` gives them, without a message for each
// comparison.
#include "lang/primitives/arrays/array_primitives.h"
#include "lang/runtime/interpreter/primitive_call.h"

#include <algorithm>

// Answers false, and changes nothing, unless every element is an Integer or a Float other than NaN, which
// `<=` orders as they are. Equal elements keep their order, as in the library's merge sort.
int prArraySortNumbers(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = call.receiver().asArray();
    if (!array || array->isImmutable())
        return call.answer(false);
    const std::span<kroslot> elements = array->elements();
    const bool numbers = std::ranges::all_of(elements, [](kroslot item) {
        return item.isInt() || (item.isFloat() && !std::isnan(item.asFloat()));
    });
    if (!numbers)
        return call.answer(false);
    // The elements are numbers, so moving them needs no barrier.
    std::ranges::stable_sort(elements, {}, [](kroslot item) { return item.asNumber(); });
    return call.answer(true);
}
