// The probe of a Set's or a Dictionary's table, in native code, for keys whose `hash` and `==` are the
// library's own for Symbols, numbers, Strings, Chars and Booleans. Any other key, met as the key sought
// or on the way to it, is left to the method in the language, which sends those messages.
#include "lang/primitives/arrays/array_primitives.h"
#include "lang/runtime/classes/intrinsic_classes.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/math/integer_operators.h"
#include "lang/runtime/objects/hash.h"
#include "lang/runtime/symbols/symbol_table.h"

#include <cmath>
#include <optional>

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

// As `stored == key` answers it.
bool plainEqual(kroslot stored, kroslot key)
{
    if (stored.isNumber())
        return key.isNumber() && stored.asNumber() == key.asNumber();
    const auto storedText = plainString(stored);
    if (storedText) {
        const auto keyText = plainString(key);
        return keyText && *storedText == *keyText;
    }
    return stored == key;
}

} // namespace

// Answers the index of the key's entry, or of the free place where it belongs; fails for any other key.
int prArrayAtEqualHash(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* table = call.receiver().asArray();
    const kroslot key = call.arg(1);
    const auto stride = call.arg(2).asInt();
    if (!table || !stride || *stride < 1 || !isPlain(key))
        return primFailed;
    const int64_t places = table->size / *stride;
    if (places == 0)
        return primFailed;
    const std::span<const kroslot> slots = table->elements();
    int64_t index = integerModulo(plainHash(key), places) * *stride;
    for (int64_t tried = 0; tried < places; ++tried) {
        const kroslot stored = slots[index];
        if (stored.isNil())
            return call.answer(int(index));
        if (!isPlain(stored))
            return primFailed;
        if (plainEqual(stored, key))
            return call.answer(int(index));
        index = (index + *stride) % table->size;
    }
    return primFailed;
}
