// Native values as language values: for a primitive's answer and for the arguments of an entry.
#pragma once

#include "lang/runtime/objects/creation.h"

#include <concepts>
#include <optional>
#include <string_view>
#include <type_traits>

// - bool is a Boolean, char a Char, and every other whole number or enumerator an Integer, wrapped;
// - float and double are Floats, whose NaNs are made plain;
// - text is a new String, made without collecting;
// - a null object or symbol and an empty optional are nil.
template <class Value>
kroslot toSlot(VMGlobals* g, const Value& value)
{
    if constexpr (std::convertible_to<Value, kroslot>)
        return value;
    else if constexpr (std::same_as<Value, bool>)
        return kroslot::boolean(value);
    else if constexpr (std::same_as<Value, char>)
        return kroslot::character(static_cast<int8_t>(value));
    else if constexpr (std::integral<Value> || std::is_enum_v<Value>)
        return kroslot::integer(static_cast<int32_t>(value));
    else if constexpr (std::floating_point<Value>)
        return kroslot::foreignFloat(value);
    else if constexpr (std::convertible_to<Value, const KroObject*>)
        return kroslot::objectOrNil(value);
    else if constexpr (std::convertible_to<Value, const KroSymbol*>)
        return value ? kroslot::symbol(value) : o_nil;
    else if constexpr (std::convertible_to<const Value&, std::string_view>)
        return kroslot::object(newKroString(g->gc, value, 0, false));
    else
        return value.has_value() ? toSlot(g, *value) : o_nil;
}

// A new Array of the values, made without collecting.
template <class... Values>
KroObject* newArrayOf(VMGlobals* g, const Values&... values)
{
    KroObject* array = newKroArray(g->gc, sizeof...(values), 0, false);
    ((array->slots()[array->size++] = toSlot(g, values)), ...);
    return array;
}

// A new Array with a value for each of the items, made without collecting.
template <class Items, class Transform>
KroObject* newArrayFrom(VMGlobals* g, const Items& items, Transform valueOf)
{
    KroObject* array = newKroArray(g->gc, std::ssize(items), 0, false);
    for (const auto& item : items) {
        const kroslot value = toSlot(g, valueOf(item));
        array->slots()[array->size++] = value;
    }
    return array;
}
