// Arrays of arrays: interleaving, combining and spreading over channels. Only the outer result is made
// with collection allowed, so the inner arrays need neither a root nor the write barrier.
#include "lang/primitives/arrays/array_elements.h"
#include "lang/primitives/arrays/array_primitives.h"

namespace {

// A raw array cannot hold other arrays, so a plain Array takes its place.
KroObject* newOuterArray(VMGlobals* g, const KroObject* model, int capacity)
{
    // Callers make this array before the inner ones. A collection started here could otherwise
    // reclaim inner arrays that nothing refers to yet.
    return model->hasSlots() ? newArrayLike(g, model, capacity) : newKroArray(g->gc, capacity, 0, true);
}

// The elements that may be collections. A raw array has none.
std::span<const kroslot> slotsOf(const KroObject* array)
{
    return array->hasSlots() ? array->elements() : std::span<const kroslot>();
}

// Element `index` of an endlessly repeated array; `otherwise` if that is null or empty.
kroslot cycledElement(const KroObject* array, int index, kroslot otherwise)
{
    // With 3 elements, index 7 gives element 7 % 3 = 1. The size test also keeps the modulus from
    // dividing by zero.
    return array && array->size > 0 ? elementAt(array, index % array->size) : otherwise;
}

// The Array that a laced element stands for: itself, or a List's own.
const KroObject* lacedArray(Argument element)
{
    const KroObject* list = element.asKindOf(class_list);
    // A List keeps its Array in its first variable. The result is null for anything that leads to
    // no Array, and laced then repeats the element itself.
    return asArrayOfKind(list && list->hasSlots() && list->size > 0 ? list->slots()[0] : element.slot(),
                         class_array);
}

// The length that uses up the shortest element. Nothing unless all are Arrays.
std::optional<int64_t> naturalLaceLength(const KroObject* array)
{
    // For an array without elements the loop does not run and the product below is 0. Elements of
    // lengths 3 and 5 give 3 * 2 = 6, so the longer one is not used up.
    int shortest = std::numeric_limits<int>::max();
    for (int i = 0; i < array->size; ++i) {
        const KroObject* element = asArrayOfKind(elementAt(array, i), class_array);
        if (!element)
            return std::nullopt;
        shortest = std::min(shortest, element->size);
    }
    return int64_t(shortest) * array->size;
}

KroObject* laced(VMGlobals* g, KroObject* array, int64_t length)
{
    const int numLanes = array->size;
    // Without lanes there is nothing to take from, and i % numLanes would divide by zero.
    if (numLanes == 0)
        return instantiateObject(g->gc, array->classptr, length, true, true);
    // This first puts the whole lane in each place, and the loop then swaps it for one of the
    // lane's elements. From [[1, 2], [3, 4]] and length 4 come lanes 0, 1, 0, 1, then their
    // elements 0, 0, 1, 1, which gives [1, 3, 2, 4].
    KroObject* result = gather(g, array, length, [numLanes](int i) { return i % numLanes; });
    if (result->hasSlots()) {
        for (int i = 0; i < result->size; ++i) {
            kroslot& place = result->slots()[i];
            place = cycledElement(lacedArray(place), i / numLanes, place);
        }
    }
    return result;
}

const KroObject* choicesOf(kroslot element)
{
    // Null marks an element that is no set of choices. It stays as it is in each tuple and does
    // not multiply the count.
    return asArrayOfKind(element, class_arrayed_collection);
}

int countTuples(const KroObject* array, int maximum)
{
    // Starting from the smaller of 1 and the maximum makes a maximum of 0 give no tuples. [[1, 2],
    // 5, [3, 4, 5]] gives 1 * 2 * 3 = 6.
    int64_t count = std::min(1, maximum);
    for (kroslot element : slotsOf(array)) {
        if (const KroObject* choices = choicesOf(element))
            count = std::min<int64_t>(count * choices->size, maximum);
    }
    return int(count);
}

// The last place varies fastest.
KroObject* newTuple(VMGlobals* g, const KroObject* array, int number)
{
    // The copy is made without collection, because the tuples are not yet protected by a root of
    // their own.
    KroObject* tuple = copyObject(g->gc, array, false);
    for (size_t i = slotsOf(tuple).size(); i-- > 0;) {
        if (const KroObject* choices = choicesOf(tuple->slots()[i])) {
            // The number is read as digits, each in the base of its own choices, from the last
            // place on. For [[1, 2], 5, [3, 4, 5]], number 4 gives 4 % 3 = 1, hence 4, and leaves
            // 4 / 3 = 1, hence 2: the tuple is [2, 5, 4].
            tuple->slots()[i] = elementAt(choices, number % choices->size);
            number /= choices->size;
        }
    }
    return tuple;
}

const KroObject* channelsOf(kroslot element)
{
    // The class must be Array itself. An instance of a subclass does not count as a set of
    // channels.
    return classOfSlot(element) == class_array ? element.asObject() : nullptr;
}

// Nothing when an element is a kind of sequence that only the class library can spread.
std::optional<int> countChannels(const KroObject* array)
{
    // Starting at 1 gives an array without inner Arrays a single channel, and so does one whose
    // inner Arrays are empty.
    int count = 1;
    for (kroslot element : array->elements()) {
        if (const KroObject* channels = channelsOf(element))
            count = std::max(count, channels->size);
        else if (isKindOfSlot(element, class_sequenceable_collection) && classOfSlot(element) != class_string)
            return std::nullopt;
    }
    return count;
}

} // namespace

int prArrayLace(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    const auto wanted = call.arg(1).asInteger();
    // A nil length is allowed and asks for the natural one; any other argument that is no Integer
    // is an error.
    if (!array || (!wanted && !call.arg(1).isNil()))
        return primWrongType;
    const std::optional<int64_t> length = wanted ? *wanted : naturalLaceLength(array);
    // A length of zero or less is raised to 1.
    return length ? call.answer(laced(g, array, std::max<int64_t>(*length, 1))) : primFailed;
}

int prArrayUnlace(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* array = asAnyArray(call.receiver());
    int numLists, clump;
    if (!array || call.read(numLists, clump))
        return primWrongType;
    // The last test makes sure that each list gets at least one full clump.
    if (numLists < 1 || clump < 1 || array->size / numLists < clump)
        return primFailed;

    // Only full clumps are dealt out, and the rest is left off: 10 elements in 2 lists by clumps
    // of 2 give 10 / 2 / 2 * 2 = 4 for each list.
    const int length = array->size / numLists / clump * clump;
    KroObject* result = newOuterArray(g, array, numLists);
    for (int list = 0; list < numLists; ++list) {
        // Each round of the source holds one clump per list. With 2 lists and clumps of 2, list 1
        // takes the indices 2, 3, 6 and 7.
        const auto sourceIndex = [=](int i) { return (i / clump * numLists + list) * clump + i % clump; };
        objAddIndexedObject(result, gather(g, array, length, sourceIndex, false));
    }
    return call.answer(result);
}

int prArrayAllTuples(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = asAnyArray(call.receiver());
    const auto maximum = call.arg(1).asInteger();
    if (!array || !maximum)
        return primWrongType;

    // A negative maximum counts as 0 and gives an empty result.
    const int count = countTuples(array, std::max(*maximum, 0));
    KroObject* result = newOuterArray(g, array, count);
    for (int number = 0; number < count; ++number)
        objAddIndexedObject(result, newTuple(g, array, number));
    return call.answer(result);
}

int prArrayContainsSeqColl(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = asAnyArray(call.receiver());
    if (!array)
        return primWrongType;
    // A raw array answers false, as slotsOf gives it no elements to test.
    return call.answer(std::ranges::any_of(slotsOf(array), [](kroslot element) {
        return isKindOfSlot(element, class_sequenceable_collection);
    }));
}

int prArrayMultiChanExpand(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = call.receiver().asArray();
    if (!array)
        return primWrongType;
    const auto numChannels = countChannels(array);
    if (!numChannels)
        return primFailed;

    // [[1, 2], [3, 4, 5], 9] has 3 channels: [1, 3, 9], [2, 4, 9] and [1, 5, 9]. Shorter Arrays
    // start again, and single values are repeated.
    KroObject* result = newKroArray(g->gc, *numChannels, 0, true);
    for (int i = 0; i < *numChannels; ++i) {
        KroObject* channel = newKroArray(g->gc, array->size, 0, false);
        for (kroslot element : array->elements())
            objAddIndexedSlot(channel, cycledElement(channelsOf(element), i, element));
        objAddIndexedObject(result, channel);
    }
    return call.answer(result);
}
