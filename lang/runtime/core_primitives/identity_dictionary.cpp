#include "lang/runtime/core_primitives/identity_dictionary.h"

#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/interpreter/threads/threads.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"

namespace {

// Three slots for each key leave a third of the pairs free.
constexpr int slotsPerKey = 3;

// How many `proto` searches may be under way at once. Only a cycle gets there.
constexpr int maxProtoNesting = 2048;

// Found anew after each compilation.
int ivxIdentDict_array, ivxIdentDict_size, ivxIdentDict_parent, ivxIdentDict_proto, ivxIdentDict_know;
KroSymbol *s_parent, *s_proto, *s_delta, *s_dur, *s_stretch;

// The variable that the key stands for, or -1 for an ordinary key.
int variableNamedBy(const KroObject* dict, kroslot key)
{
    if (!key.isSymbol() || !dict->slots()[ivxIdentDict_know].isTrue())
        return -1;
    return key.asSymbol() == s_parent  ? ivxIdentDict_parent
           : key.asSymbol() == s_proto ? ivxIdentDict_proto
                                       : -1;
}

// Notices that a chain has come round, in constant space: it compares each link with a landmark, which
// it moves up at every power of two (Brent's method).
class CycleDetector {
public:
    bool hasSeen(const KroObject* link)
    {
        if (link == mLandmark)
            return true;
        if (std::has_single_bit(++mSteps))
            mLandmark = link;
        return false;
    }

private:
    const KroObject* mLandmark = nullptr;
    unsigned mSteps = 0;
};

struct Search {
    kroslot key;
    uint32_t hash;
    const kroslot* value = nullptr;

    // True when the search is over: `value` has been found, or the chain is a cycle.
    bool through(const KroObject* dict, int nesting = 0)
    {
        for (CycleDetector cycle; dict;) {
            if (inOwnPairs(dict) || cycle.hasSeen(dict) || nesting > maxProtoNesting)
                return true;
            const KroObject* proto = identDictOrNull(dict->slots()[ivxIdentDict_proto]);
            const KroObject* parent = identDictOrNull(dict->slots()[ivxIdentDict_parent]);
            if (proto && parent && through(proto, nesting + 1))
                return true;
            dict = parent ? parent : proto;
        }
        return false;
    }

    bool inOwnPairs(const KroObject* dict)
    {
        const KroObject* table = pairTableOf(dict);
        const int index = table ? arrayAtIdentityHashInPairsWithHash(table, key, hash) : pairTableFull;
        if (index != pairTableFull && table->slots()[index] == key)
            value = table->slots() + index + 1;
        return value != nullptr;
    }
};

kroslot valueAt(const KroObject* dict, kroslot key)
{
    kroslot value;
    identDict_lookup(dict, key, calcHash(key), &value);
    return value;
}

// Moves the pairs to a larger table, which has room for at least that many slots.
[[gnu::noinline, gnu::flatten]] KroObject* grow(VMGlobals* g, KroObject* dict, int64_t minSlots)
{
    const KroObject* old = pairTableOf(dict);
    KroObject* table = newKroArray(g->gc, std::max<int64_t>(minSlots, old->size + 2), 0, false);
    table->size = table->capacity();
    nilSlots(table->slots(), table->size);
    for (int from = 0; from + 1 < old->size; from += 2) {
        const kroslot* pair = old->slots() + from;
        if (!pair->isNil())
            std::copy_n(pair, 2, table->slots() + arrayAtIdentityHashInPairs(table, *pair));
    }
    g->gc->Store(dict, dict->slots()[ivxIdentDict_array], kroslot::object(table));
    return table;
}

// `index` is what the probe answered for a key that is not in the table.
int addPair(VMGlobals* g, KroObject* dict, int index, kroslot key, kroslot value)
{
    kroslot& size = dict->slots()[ivxIdentDict_size];
    if (!size.isInt())
        return primFailed;
    const int64_t numKeys = int64_t(size.asInt()) + 1;
    KroObject* table = pairTableOf(dict);
    if (index == pairTableFull) {
        table = grow(g, dict, numKeys * slotsPerKey);
        index = arrayAtIdentityHashInPairs(table, key);
    }
    g->gc->Store(table, table->slots()[index], key);
    g->gc->Store(table, table->slots()[index + 1], value);
    size = kroslot::integer(wrapToInt32(numKeys));
    if (table->size < numKeys * slotsPerKey)
        grow(g, dict, numKeys * slotsPerKey);
    return primOk;
}

// Leaves in `previous` the value that the key had among the dictionary's own pairs, or nil.
int putPair(VMGlobals* g, KroObject* dict, kroslot key, kroslot value, kroslot& previous)
{
    KroObject* table = pairTableOf(dict);
    if (!table)
        return primFailed;
    if (dict->isImmutable() || table->isImmutable())
        return primImmutable;
    const int index = arrayAtIdentityHashInPairs(table, key);
    previous = index == pairTableFull ? o_nil : table->slots()[index + 1];
    if (index == pairTableFull || table->slots()[index].isNil())
        return addPair(g, dict, index, key, value);
    g->gc->Store(table, table->slots()[index + 1], value);
    return primOk;
}

// Takes the pair at `index` out of a full table. A probe stops at a free place, so each pair after it
// that could not have been found past the gap moves into it, and leaves a gap of its own.
void removePair(KroObject* table, int index)
{
    kroslot* slots = table->slots();
    const auto places = uint32_t(table->size / 2);
    auto gap = uint32_t(index / 2);
    for (uint32_t place = gap;;) {
        if (++place == places)
            place = 0;
        if (slots[place * 2].isNil())
            break;
        const uint32_t home = homePlace(calcHash(slots[place * 2]), places);
        // Whether `home` lies cyclically within (gap, place]: then the pair stays.
        const bool stays = gap <= place ? gap < home && home <= place : gap < home || home <= place;
        if (!stays) {
            std::copy_n(slots + place * 2, 2, slots + gap * 2);
            gap = place;
        }
    }
    nilSlots(slots + gap * 2, 2);
}

} // namespace

bool initPatterns()
{
    class_identdict = s_identitydictionary->classobj;
    if (!class_identdict) {
        error("Class 'IdentityDictionary' not defined.\n");
        return false;
    }
    const std::pair<const char*, int*> variables[] = {
        {"array", &ivxIdentDict_array}, {"size", &ivxIdentDict_size}, {"parent", &ivxIdentDict_parent},
        {"proto", &ivxIdentDict_proto}, {"know", &ivxIdentDict_know},
    };
    for (const auto& [name, index] : variables) {
        *index = instVarOffset("IdentityDictionary", name);
        if (*index < 0) {
            error("Class 'IdentityDictionary' has no instance variable '%s'.\n", name);
            return false;
        }
    }
    s_parent = getsym("parent");
    s_proto = getsym("proto");
    s_delta = getsym("delta");
    s_dur = getsym("dur");
    s_stretch = getsym("stretch");
    return true;
}

KroObject* identDictOrNull(kroslot slot)
{
    KroObject* object = Argument(slot).withFormat(obj_notindexed);
    return object && isKindOf(object, class_identdict) ? object : nullptr;
}

KroObject* newIdentDict(VMGlobals* g)
{
    constexpr int firstTableSize = 4;
    if (!class_identdict)
        return nullptr;
    KroObject* dict = instantiateObject(g->gc, class_identdict, 0, false, false);
    dict->slots()[ivxIdentDict_array] =
        kroslot::object(instantiateObject(g->gc, class_array, firstTableSize, true, false));
    dict->slots()[ivxIdentDict_size] = kroslot::integer(0);
    return dict;
}

KroObject* pairTableOf(const KroObject* dict)
{
    return Argument(dict->slots()[ivxIdentDict_array]).asArray();
}

KroObject* currentEnvironment(const VMGlobals* g)
{
    return identDictOrNull(environmentSlot(g));
}

bool identDict_lookupNonNil(const KroObject* dict, kroslot key, uint32_t hash, kroslot* result)
{
    Search search{key, hash};
    search.through(dict);
    if (search.value)
        *result = *search.value;
    return search.value != nullptr;
}

bool identDict_lookup(const KroObject* dict, kroslot key, uint32_t hash, kroslot* result)
{
    *result = o_nil;
    return identDict_lookupNonNil(dict, key, hash, result);
}

int identDictPut(VMGlobals* g, KroObject* dict, kroslot key, kroslot value)
{
    if (key.isNil())
        return primWrongType;
    const int variable = variableNamedBy(dict, key);
    if (variable < 0) {
        kroslot previous;
        return putPair(g, dict, key, value, previous);
    }
    if (dict->isImmutable())
        return primImmutable;
    g->gc->Store(dict, dict->slots()[variable], value);
    return primOk;
}

[[gnu::flatten]] kroslot identDictAt(const KroObject* dict, kroslot key)
{
    const int variable = variableNamedBy(dict, key);
    return variable < 0 ? valueAt(dict, key) : dict->slots()[variable];
}

[[gnu::flatten]] bool identDictTryPut(VMGlobals* g, KroObject* dict, kroslot key, kroslot value)
{
    const KroObject* table = pairTableOf(dict);
    const int64_t numKeys = dict->slots()[ivxIdentDict_size].asInt();
    const bool hasRoom = table && table->size >= (numKeys + 1) * slotsPerKey;
    return hasRoom && !value.isNil() && identDictPut(g, dict, key, value) == primOk;
}

int prArray_AtIdentityHash(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = call.receiver().asArray();
    if (!array)
        return primWrongType;
    return array->size > 0 ? call.answer(arrayAtIdentityHash(array, call.arg(1))) : primFailed;
}

int prArray_AtIdentityHashInPairs(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = call.receiver().asArray();
    if (!array)
        return primWrongType;
    return array->size >= 2 ? call.answer(arrayAtIdentityHashInPairs(array, call.arg(1))) : primFailed;
}

// Fails for a nil value: the method then removes the key.
int prIdentDict_Put(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* dict = identDictOrNull(call.receiver());
    if (!dict || call.arg(1).isNil())
        return primWrongType;
    return call.arg(2).isNil() ? primFailed : identDictPut(g, dict, call.arg(1), call.arg(2));
}

int prIdentDict_PutGet(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* dict = identDictOrNull(call.receiver());
    if (!dict || call.arg(1).isNil())
        return primWrongType;
    if (!pairTableOf(dict)) {
        call.answerNil();
        return primFailed;
    }
    kroslot previous;
    if (int failure = putPair(g, dict, call.arg(1), call.arg(2), previous))
        return failure;
    call.answer(previous);
    g->gc->CollectIfDue();
    return primOk;
}

// Removes a key of the dictionary's own and answers its value, or nil. No new object points anywhere new,
// so the moves need no barrier.
int prIdentDict_RemoveAt(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* dict = identDictOrNull(call.receiver());
    KroObject* table = dict ? pairTableOf(dict) : nullptr;
    if (!table || !dict->slots()[ivxIdentDict_size].isInt())
        return primFailed;
    kroslot& size = dict->slots()[ivxIdentDict_size];
    const int index = arrayAtIdentityHashInPairs(table, call.arg(1));
    if (index == pairTableFull || table->slots()[index].isNil() || call.arg(1).isNil())
        return call.answerNil();
    if (dict->isImmutable() || table->isImmutable())
        return primImmutable;
    call.answer(table->slots()[index + 1]);
    removePair(table, index);
    size = kroslot::integer(size.asInt() - 1);
    return primOk;
}

int prIdentDict_At(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* dict = identDictOrNull(call.receiver());
    if (!dict)
        return primWrongType;
    return call.answer(identDictAt(dict, call.arg(1)));
}

int prSymbol_envirGet(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* environment = currentEnvironment(g);
    return environment ? call.answer(valueAt(environment, call.receiver())) : primFailed;
}

int prSymbol_envirPut(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* environment = currentEnvironment(g);
    if (!environment)
        return primFailed;
    if (int failure = identDictPut(g, environment, call.receiver(), call.arg(1)))
        return failure;
    return call.answer(call.arg(1));
}

// The time to the next event: \delta, or else \dur times \stretch.
int prEvent_Delta(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* event = identDictOrNull(call.receiver());
    if (!event)
        return primWrongType;
    if (const kroslot delta = valueAt(event, kroslot::symbol(s_delta)); !delta.isNil())
        return call.answer(delta);
    std::optional<double> dur, stretch;
    if (!Argument(valueAt(event, kroslot::symbol(s_dur))).read(dur))
        return primWrongType;
    if (!dur)
        return call.answerNil();
    if (!Argument(valueAt(event, kroslot::symbol(s_stretch))).read(stretch))
        return primWrongType;
    return call.answer(*dur * stretch.value_or(1));
}
