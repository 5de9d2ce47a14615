// The probe of a Set's or a Dictionary's table, in native code, for keys whose `hash` and `==` are the
// library's own for Symbols, numbers, Strings, Chars and Booleans. Any other key, met as the key sought
// or on the way to it, is left to the method in the language, which sends those messages.
#include "lang/primitives/arrays/array_primitives.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/classes/intrinsic_classes.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/math/integer_operators.h"
#include "lang/runtime/memory/gc.h"
#include "lang/runtime/objects/hash.h"
#include "lang/runtime/symbols/symbol.h"
#include "lang/runtime/symbols/symbol_table.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

std::optional<std::string_view> plainString(kroslot value)
{
    const KroObject* object = value.objectOrNull();
    if (!object || object->classptr != class_string)
        return std::nullopt;
    return object->text();
}

bool isPlain(kroslot value)
{
    if (value.isFloat())
        return !std::isnan(value.asFloat());
    return value.isInt() || value.isSymbol() || value.isChar() || value.isTrue() || value.isFalse()
           || plainString(value);
}

// As `hash` answers it: a number by its value as a Float, a String by its bytes, the rest by identity.
int32_t plainHash(kroslot value)
{
    if (value.isNumber())
        return int32_t(calcHash(kroslot::computedFloat(value.asNumber() + 0.0)));
    if (const auto text = plainString(value))
        return SymbolTable::StrHash(*text);
    return int32_t(calcHash(value));
}

// As `stored == key` answers it. One value is equal to itself, unless it is NaN; a String met twice is
// then not read.
bool plainEqual(kroslot stored, kroslot key)
{
    if (stored == key)
        return !stored.isFloat() || !std::isnan(stored.asFloat());
    if (stored.isNumber())
        return key.isNumber() && stored.asNumber() == key.asNumber();
    const auto storedText = plainString(stored);
    if (storedText) {
        const auto keyText = plainString(key);
        return keyText && *storedText == *keyText;
    }
    return stored == key;
}

// The index of the key's entry, or of the free place where it belongs; nothing when a key on the way,
// or the key itself, is not plain, or the table is full.
std::optional<int64_t> plainProbe(const KroObject* table, kroslot key, int stride)
{
    const int64_t places = table->size / stride;
    if (places == 0 || !isPlain(key))
        return std::nullopt;
    const std::span<const kroslot> slots = table->elements();
    int64_t index = integerModulo(plainHash(key), places) * stride;
    for (int64_t tried = 0; tried < places; ++tried) {
        const kroslot stored = slots[index];
        if (stored.isNil())
            return index;
        if (!isPlain(stored))
            return std::nullopt;
        if (plainEqual(stored, key))
            return index;
        index += stride;
        if (index >= table->size)
            index -= table->size;
    }
    return std::nullopt;
}

// Empties the entry at `index` and moves up each entry after it that a probe would no longer reach past
// the gap, as the library's `prCloseGap` does. False, with nothing changed, when a key in the run after
// the entry is not plain, so that the method moves them by their own `hash` and `==`.
bool closePlainGap(VMGlobals* g, KroObject* table, int64_t index, int stride)
{
    const int64_t places = table->size / stride;
    kroslot* slots = table->slots();
    int64_t run = 0;
    for (int64_t place = index / stride; run + 1 < places; ++run) {
        place = place + 1 == places ? 0 : place + 1;
        const kroslot key = slots[place * stride];
        if (key.isNil())
            break;
        if (!isPlain(key))
            return false;
    }
    int64_t gap = index / stride;
    std::fill_n(slots + gap * stride, stride, o_nil);
    for (int64_t place = gap; run-- > 0;) {
        place = place + 1 == places ? 0 : place + 1;
        const int64_t home = integerModulo(plainHash(slots[place * stride]), places);
        // Whether `home` lies cyclically within (gap, place]: then the entry stays.
        const bool stays = gap <= place ? gap < home && home <= place : gap < home || home <= place;
        if (!stays) {
            std::swap_ranges(slots + place * stride, slots + (place + 1) * stride, slots + gap * stride);
            for (int offset = 0; offset < stride; ++offset)
                g->gc->GCWrite(table, slots[gap * stride + offset]);
            gap = place;
        }
    }
    return true;
}

// `==` of Arrays and Dictionaries that hold plain values, Arrays and Dictionaries, decided without a
// message; nothing when another value takes part, whose own `==` must answer. The pairs still to
// compare wait on a list, so depth costs no stack, and a limit ends a walk that a cycle keeps going.
class PlainEquality {
public:
    PlainEquality()
        : mDictionary(getsym("Dictionary")->classobj),
          mArray(instVarOffset("Dictionary", "array")),
          mSize(instVarOffset("Dictionary", "size"))
    {
    }

    std::optional<bool> equal(kroslot left, kroslot right)
    {
        if (!mDictionary || mArray < 0 || mSize < 0)
            return std::nullopt;
        mPending.emplace_back(left, right);
        for (int64_t steps = 0; !mPending.empty(); ++steps) {
            if (steps > maxSteps)
                return std::nullopt;
            askAhead();
            const auto [one, other] = mPending.back();
            mPending.pop_back();
            const std::optional<bool> same = compare(one, other);
            if (!same || !*same)
                return same;
        }
        return true;
    }

private:
    static constexpr int64_t maxSteps = int64_t{1} << 28;
    // The elements of a long Array lie each in memory of its own, which the walk would wait for one by
    // one. Asked for some pairs ahead, their loads overlap: first the objects, then, once a Dictionary's
    // own line has come, its table. The compiler counts a prefetch as no effect and would drop a call
    // that only prefetches, so these are always inlined.
    static constexpr size_t objectsAhead = 48, tablesAhead = 24;
    static constexpr int tableLines = 2;

    [[gnu::always_inline]] void askAhead() const
    {
        const size_t pending = mPending.size();
        if (pending > objectsAhead) {
            const auto [one, other] = mPending[pending - 1 - objectsAhead];
            askFor(one.objectOrNull());
            askFor(other.objectOrNull());
        }
        if (pending > tablesAhead) {
            const auto [one, other] = mPending[pending - 1 - tablesAhead];
            askForTable(one.objectOrNull());
            askForTable(other.objectOrNull());
        }
    }

    [[gnu::always_inline]] void askFor(const KroObject* object) const
    {
        if (object) {
            __builtin_prefetch(object);
            __builtin_prefetch(object->slots() + mArray);
        }
    }

    [[gnu::always_inline]] void askForTable(const KroObject* object) const
    {
        if (!object || object->classptr != mDictionary)
            return;
        if (const KroObject* table = object->slots()[mArray].objectOrNull())
            for (int line = 0; line < tableLines; ++line)
                __builtin_prefetch(reinterpret_cast<const char*>(table) + line * 64);
    }

    // False or nothing decides; true means equal so far, with any parts added to the list.
    std::optional<bool> compare(kroslot one, kroslot other)
    {
        if (isPlain(one))
            return plainEqual(one, other);
        const KroObject* left = one.objectOrNull();
        const KroObject* right = other.objectOrNull();
        if (!left || !right || (left->classptr != class_array && left->classptr != mDictionary))
            return one.isNil() ? std::optional(one == other) : std::nullopt;
        if (left == right)
            return true;
        if (left->classptr == class_array)
            return compareArrays(left, right);
        return compareDictionaries(left, right);
    }

    bool compareArrays(const KroObject* left, const KroObject* right)
    {
        if (right->classptr != class_array || right->size != left->size)
            return false;
        for (int i = 0; i < left->size; ++i)
            mPending.emplace_back(left->slots()[i], right->slots()[i]);
        return true;
    }

    // Tables filled in the same order hold their keys at the same places. A plain key without an object
    // (not NaN) has no other key equal to it in one table, so finding it there spares the probe; a
    // String could have been changed since it was stored, and is looked for.
    static bool sameKeyAt(const KroObject* table, kroslot key, int index)
    {
        return index + 1 < table->size && table->slots()[index] == key && !key.objectOrNull() && isPlain(key);
    }

    std::optional<bool> compareDictionaries(const KroObject* left, const KroObject* right)
    {
        if (right->classptr != mDictionary || right->slots()[mSize] != left->slots()[mSize])
            return false;
        const KroObject* leftTable = left->slots()[mArray].objectOrNull();
        const KroObject* rightTable = right->slots()[mArray].objectOrNull();
        if (!leftTable || !rightTable || !leftTable->hasSlots() || !rightTable->hasSlots())
            return std::nullopt;
        for (int i = 0; i + 1 < leftTable->size; i += 2) {
            const kroslot key = leftTable->slots()[i];
            if (key.isNil())
                continue;
            const std::optional<int64_t> found =
                sameKeyAt(rightTable, key, i) ? i : plainProbe(rightTable, key, 2);
            if (!found)
                return std::nullopt;
            if (rightTable->slots()[*found].isNil())
                return false;
            mPending.emplace_back(leftTable->slots()[i + 1], rightTable->slots()[*found + 1]);
        }
        return true;
    }

    const KroClass* mDictionary;
    int mArray, mSize;
    std::vector<std::pair<kroslot, kroslot>> mPending;
};

} // namespace

// True or false for Arrays and Dictionaries of plain values; a failure leaves the rest to the method.
int prPlainEqual(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const std::optional<bool> same = PlainEquality().equal(call.receiver(), call.arg(1));
    return same ? call.answer(*same) : primFailed;
}

// Answers the index of the key's entry, or of the free place where it belongs; fails for any other key.
int prArrayAtEqualHash(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* table = call.receiver().asArray();
    const auto stride = call.arg(2).asInt();
    if (!table || !stride || *stride < 1)
        return primFailed;
    const std::optional<int64_t> index = plainProbe(table, call.arg(1), *stride);
    return index ? call.answer(int(*index)) : primFailed;
}

// Closes the gap of an entry whose key is being removed; fails, having changed nothing, for any other key.
int prArrayCloseGapEqualHash(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* table = call.receiver().asArray();
    const auto index = call.arg(1).asInt();
    const auto stride = call.arg(2).asInt();
    if (!table || !index || !stride || *stride < 1 || table->size % *stride != 0 || *index < 0
        || *index >= table->size || *index % *stride != 0)
        return primFailed;
    if (table->isImmutable())
        return primImmutable;
    return closePlainGap(g, table, *index, int(*stride)) ? call.answer(call.receiver()) : primFailed;
}
