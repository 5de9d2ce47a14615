// Sorting an Array of numbers in place, in the order that `<=` gives them, without a message for each
// comparison.
//
// The sort is a stable merge sort that takes no memory beyond a small buffer on the stack: runs too long
// for the buffer on both sides are merged by rotating the middle into place and merging the two halves
// that this leaves, as a merge without any buffer does, until each side fits.
#include "lang/primitives/arrays/array_primitives.h"
#include "lang/runtime/interpreter/primitive_call.h"

#include <algorithm>

namespace {

constexpr std::ptrdiff_t insertionRun = 32;
// 32 KB: merges of runs up to this long take one pass, those above one rotation a level more.
constexpr std::ptrdiff_t bufferLength = 4096;

// Left unfilled, since a merge writes each place before it reads it: filling 32 KB at every sort would
// cost many times as much as sorting a short Array.
struct Buffer {
    Buffer() {}
    kroslot* data() { return slots; }

    union {
        kroslot slots[bufferLength];
    };
};

bool less(kroslot a, kroslot b)
{
    return a.asNumber() < b.asNumber();
}

void insertionSort(kroslot* first, kroslot* last)
{
    for (kroslot* next = first + 1; next < last; ++next) {
        const kroslot item = *next;
        kroslot* place = next;
        for (; place > first && less(item, place[-1]); --place)
            *place = place[-1];
        *place = item;
    }
}

// The shorter side goes into the buffer, and the merge fills the range from the end that it left free.
void mergeThroughBuffer(kroslot* first, kroslot* middle, kroslot* last, Buffer& buffer)
{
    if (middle - first <= last - middle) {
        kroslot* const bufferEnd = std::copy(first, middle, buffer.data());
        kroslot *left = buffer.data(), *right = middle, *out = first;
        while (left != bufferEnd && right != last)
            *out++ = less(*right, *left) ? *right++ : *left++;
        std::copy(left, bufferEnd, out);
    } else {
        kroslot* const bufferEnd = std::copy(middle, last, buffer.data());
        kroslot *left = middle, *right = bufferEnd, *out = last;
        while (left != first && right != buffer.data())
            *--out = less(right[-1], left[-1]) ? *--left : *--right;
        std::copy_backward(buffer.data(), right, out);
    }
}

// Merges the sorted ranges [first, middle) and [middle, last); equal elements keep their order, those of
// the first range before those of the second.
void merge(kroslot* first, kroslot* middle, kroslot* last, Buffer& buffer)
{
    if (first == middle || middle == last)
        return;
    // What is already in place needs no moving: a sorted or nearly sorted Array merges at once.
    first = std::upper_bound(first, middle, *middle, less);
    last = std::lower_bound(middle, last, middle[-1], less);
    if (first == middle || middle == last)
        return;
    if (std::min(middle - first, last - middle) <= bufferLength)
        return mergeThroughBuffer(first, middle, last, buffer);
    // The middle of the longer side, and where it belongs in the other: after the rotation everything
    // before the new middle belongs before everything after it.
    kroslot *cutFirst, *cutLast;
    if (middle - first > last - middle) {
        cutFirst = first + (middle - first) / 2;
        cutLast = std::lower_bound(middle, last, *cutFirst, less);
    } else {
        cutLast = middle + (last - middle) / 2;
        cutFirst = std::upper_bound(first, middle, *cutLast, less);
    }
    kroslot* const newMiddle = std::rotate(cutFirst, middle, cutLast);
    merge(first, cutFirst, newMiddle, buffer);
    merge(newMiddle, cutLast, last, buffer);
}

void stableSort(std::span<kroslot> elements)
{
    const std::ptrdiff_t size = std::ssize(elements);
    kroslot* const begin = elements.data();
    for (std::ptrdiff_t start = 0; start < size; start += insertionRun)
        insertionSort(begin + start, begin + std::min(start + insertionRun, size));
    Buffer buffer;
    for (std::ptrdiff_t width = insertionRun; width < size; width *= 2)
        for (std::ptrdiff_t start = 0; start + width < size; start += 2 * width)
            merge(begin + start, begin + start + width, begin + std::min(start + 2 * width, size), buffer);
}

} // namespace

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
    stableSort(elements);
    return call.answer(true);
}
