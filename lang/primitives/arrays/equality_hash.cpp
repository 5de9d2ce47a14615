// The probe of a Set's or a Dictionary's table, in native code, for keys whose `hash` and `==` are the
// library's own for Symbols, numbers, Strings, Chars and Booleans. Any other key, met as the key sought
// or on the way to it, is left to the method in the language, which sends those messages.
#include "lang/primitives/arrays/array_primitives.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/classes/intrinsic_classes.h"
#include "lang/runtime/core_primitives/identity_table.h"
#include "lang/runtime/interpreter/machine/stack.h"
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
// message; nothing when another value takes part, whose own `==` must answer. The Arrays and tables
// under way wait on a list, each with the place reached in it, so that depth costs no stack and
// breadth no memory; limits end a walk that a cycle keeps going.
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
        std::optional<bool> same = compare(left, right);
        for (int64_t steps = 0; same && *same && !mParts.empty(); ++steps)
            same = steps < maxSteps ? step() : std::nullopt;
        return same;
    }

private:
    static constexpr int64_t maxSteps = int64_t{1} << 28;
    static constexpr size_t maxDepth = size_t{1} << 21;

    // Two Arrays, or the tables of two Dictionaries, compared from `next` on.
    struct Part {
        const KroObject* left;
        const KroObject* right;
        int next;
        bool isTable;
    };

    // False or nothing decides; true means equal so far, with any Array or table added to the list.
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

    std::optional<bool> compareArrays(const KroObject* left, const KroObject* right)
    {
        if (right->classptr != class_array || right->size != left->size)
            return false;
        if (left->size > 0)
            begin({left, right, 0, false});
        return true;
    }

    std::optional<bool> compareDictionaries(const KroObject* left, const KroObject* right)
    {
        if (right->classptr != mDictionary || right->slots()[mSize] != left->slots()[mSize])
            return false;
        const KroObject* leftTable = left->slots()[mArray].objectOrNull();
        const KroObject* rightTable = right->slots()[mArray].objectOrNull();
        if (!leftTable || !rightTable || !leftTable->hasSlots() || !rightTable->hasSlots())
            return std::nullopt;
        if (leftTable->size >= 2)
            begin({leftTable, rightTable, 0, true});
        return true;
    }

    // The method's own recursion runs out of stack long before this depth, which a cycle soon reaches,
    // so the comparison ends as the method's would.
    void begin(const Part& part)
    {
        if (mParts.size() >= maxDepth)
            stackOverflow();
        mParts.push_back(part);
    }

    // Compares the next pair of elements, or of values of one key, of the innermost part under way. A part
    // leaves the list only once what its last element holds is compared too, so that the list is as deep
    // as the values are nested, and a cycle through a last element reaches the depth limit as well.
    std::optional<bool> step()
    {
        Part& part = mParts.back();
        const KroObject* leftPart = part.left;
        const KroObject* rightPart = part.right;
        const kroslot* left = leftPart->slots();
        const kroslot* right = rightPart->slots();
        int index = part.next;
        if (part.isTable)
            while (index + 1 < leftPart->size && left[index].isNil())
                index += 2;
        if (index + int(part.isTable) >= leftPart->size) {
            mParts.pop_back();
            return true;
        }
        if (!part.isTable) {
            askAhead(part, index);
            part.next = index + 1;
            return compare(left[index], right[index]);
        }
        part.next = index + 2;
        const kroslot key = left[index];
        const std::optional<int64_t> found =
            sameKeyAt(rightPart, key, index) ? index : plainProbe(rightPart, key, 2);
        if (!found)
            return std::nullopt;
        if (right[*found].isNil())
            return false;
        return compare(left[index + 1], right[*found + 1]);
    }

    // Tables filled in the same order hold their keys at the same places. A plain key without an object
    // (not NaN) has no other key equal to it in one table, so finding it there spares the probe; a
    // String could have been changed since it was stored, and is looked for.
    static bool sameKeyAt(const KroObject* table, kroslot key, int index)
    {
        return index + 1 < table->size && table->slots()[index] == key && !key.objectOrNull() && isPlain(key);
    }

    // The elements of a long Array lie each in memory of its own, which the walk would wait for one by
    // one. Asked for some places ahead, their loads overlap: first the objects, then, once a
    // Dictionary's own line has come, the start of its table: three lines hold the header and the pairs
    // of a table of up to three keys. The compiler counts a prefetch as no effect and would drop a call
    // that only prefetches, so these are always inlined.
    static constexpr int objectsAhead = 32, tablesAhead = 16;
    static constexpr int tableLines = 3;

    [[gnu::always_inline]] void askAhead(const Part& part, int index) const
    {
        const kroslot* left = part.left->slots();
        const kroslot* right = part.right->slots();
        if (index + objectsAhead < part.left->size) {
            askFor(left[index + objectsAhead].objectOrNull());
            askFor(right[index + objectsAhead].objectOrNull());
        }
        if (index + tablesAhead < part.left->size) {
            askForTable(left[index + tablesAhead].objectOrNull());
            askForTable(right[index + tablesAhead].objectOrNull());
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

    const KroClass* mDictionary;
    int mArray, mSize;
    std::vector<Part> mParts;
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

namespace {

// Puts every entry of the table where `place(table, key)` answers, in the table itself: the entries are
// taken out in order and put back, a later key equal to an earlier one taking its entry, and the key and
// last slot of each kept, as the method that moves them to a new table does. Answers the number of
// entries, or fails, having changed nothing, when `canPlace` refuses a key.
template <class CanPlace, class Place>
int rehashInPlace(VMGlobals* g, PrimitiveCall call, CanPlace canPlace, Place place)
{
    KroObject* table = call.receiver().asArray();
    const auto stride = call.arg(1).asInt();
    if (!table || !stride || *stride < 1 || table->size % *stride != 0)
        return primFailed;
    if (table->isImmutable())
        return primImmutable;
    const std::span<kroslot> slots = table->elements();
    std::vector<std::pair<kroslot, kroslot>> entries;
    for (int64_t index = 0; index < std::ssize(slots); index += *stride) {
        if (slots[index].isNil())
            continue;
        if (!canPlace(slots[index]))
            return primFailed;
        entries.emplace_back(slots[index], slots[index + *stride - 1]);
    }
    g->gc->CompletePartialScan(table);
    std::ranges::fill(slots, o_nil);
    int count = 0;
    for (const auto& [key, last] : entries) {
        const int64_t home = place(table, key, *stride);
        count += slots[home].isNil();
        slots[home] = key;
        slots[home + *stride - 1] = last;
    }
    // The values only moved inside the table, but it may have been scanned before some of them came.
    g->gc->GCWriteAll(table);
    return call.answer(count);
}

} // namespace

// By the hash and order of equality, for plain keys only.
int prArrayRehashEqualHash(VMGlobals* g, int numArgsPushed)
{
    return rehashInPlace(
        g, PrimitiveCall(g, numArgsPushed), isPlain,
        [](const KroObject* table, kroslot key, int stride) { return *plainProbe(table, key, stride); });
}

// By identity, for any key, with a stride of 1 or 2 as the identity collections have.
int prArrayRehashIdentityHash(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const auto stride = call.arg(1).asInt();
    if (stride != 1 && stride != 2)
        return primFailed;
    return rehashInPlace(
        g, call, [](kroslot) { return true; },
        [](const KroObject* table, kroslot key, int stride) {
            return stride == 1 ? arrayAtIdentityHash(table, key) : arrayAtIdentityHashInPairs(table, key);
        });
}
