// A typed look at a value that comes from the language and may be of any kind. Every reader tests the
// kind, and answers null or an empty optional when it is wrong.
#pragma once

#include "lang/runtime/classes/class.h"

#include <optional>
#include <string>

class Argument {
public:
    constexpr Argument(kroslot value) : mValue(value) {}

    constexpr kroslot slot() const { return mValue; }
    constexpr operator kroslot() const { return mValue; }

    bool isNil() const { return mValue.isNil(); }
    bool isTrue() const { return mValue.isTrue(); }
    bool isFalse() const { return mValue.isFalse(); }

    // An Integer, and nothing else.
    std::optional<int32_t> asInteger() const { return valueIf(mValue.isInt(), mValue.asInt()); }
    // These three take an Integer or a Float; `asInt` truncates.
    std::optional<int32_t> asInt() const { return asNumber<int32_t>(); }
    std::optional<float> asFloat() const { return asNumber<float>(); }
    std::optional<double> asDouble() const { return asNumber<double>(); }

    std::optional<bool> asBool() const { return valueIf(mValue.isBoolean(), mValue.isTrue()); }
    std::optional<int32_t> asChar() const { return valueIf(mValue.isChar(), mValue.asChar()); }
    KroSymbol* asSymbol() const { return mValue.symbolOrNull(); }

    // The bytes of a String, not NUL-terminated and valid while the String is reachable.
    std::optional<std::string_view> asString() const
    {
        const KroObject* string = withFormat(obj_char);
        return string ? std::optional(string->text()) : std::nullopt;
    }
    // A String or a Symbol.
    std::optional<std::string_view> asText() const
    {
        return mValue.isSymbol() ? mValue.asSymbol()->text() : asString();
    }

    KroObject* asObject() const { return mValue.objectOrNull(); }
    KroObject* withFormat(ObjectFormat format) const
    {
        KroObject* object = asObject();
        return object && object->obj_format == format ? object : nullptr;
    }
    // An array of any format.
    KroObject* asIndexable() const
    {
        KroObject* object = asObject();
        return object && object->obj_format != obj_notindexed ? object : nullptr;
    }
    // An array of slots. A Frame has that format too, but must never be treated as one.
    KroObject* asArray() const
    {
        KroObject* array = withFormat(obj_slot);
        return array && array->classptr != class_frame ? array : nullptr;
    }
    // An object with at least that many instance variables.
    KroObject* asInstance(int minSlots) const
    {
        KroObject* object = withFormat(obj_notindexed);
        return object && object->size >= minSlots ? object : nullptr;
    }
    // An instance of the class or of a subclass; a null class matches nothing. With a layout, such as
    // `asKindOf<KroThread>(class_thread)`, the object must also have the layout's slots.
    template <class Layout = KroObject>
    Layout* asKindOf(const KroClass* cls) const
    {
        if (!cls || !isKindOfSlot(mValue, cls))
            return nullptr;
        if constexpr (slotCountOf < Layout >> 0) {
            if (!asObject()->hasSlots() || asObject()->size < slotCountOf<Layout>)
                return nullptr;
        }
        return mValue.asObject<Layout>();
    }

    // A class of the library. `Class.new` and the copy of a class are instances of Class too, but no classes.
    KroClass* asClass() const
    {
        KroClass* cls = asKindOf<KroClass>(class_class);
        return cls && cls->name.isSymbol() && cls->name.asSymbol()->classobj == cls ? cls : nullptr;
    }

    // Reads the kind that the variable's type names. False leaves the variable alone.
    bool read(int32_t& out) const { return assign(out, asInt()); }
    bool read(float& out) const { return assign(out, asFloat()); }
    bool read(double& out) const { return assign(out, asDouble()); }
    bool read(bool& out) const { return assign(out, asBool()); }
    bool read(std::string_view& out) const { return assign(out, asText()); }
    bool read(std::string& out) const { return assign(out, asText()); }
    bool read(KroSymbol*& out) const { return assign(out, valueIf(mValue.isSymbol(), mValue.asSymbol())); }
    bool read(KroObject*& out) const { return assign(out, valueIf(mValue.isObject(), mValue.asObject())); }
    bool read(kroslot& out) const { return assign(out, std::optional(mValue)); }
    // Nil gives an empty optional.
    template <class Value>
    bool read(std::optional<Value>& out) const
    {
        Value value{};
        if (!isNil() && !read(value))
            return false;
        out = valueIf(!isNil(), value);
        return true;
    }

private:
    template <class Value>
    static std::optional<Value> valueIf(bool present, const Value& value)
    {
        return present ? std::optional(value) : std::nullopt;
    }
    template <class Variable, class Value>
    static bool assign(Variable& out, const std::optional<Value>& value)
    {
        if (value)
            out = *value;
        return value.has_value();
    }
    template <class Number>
    std::optional<Number> asNumber() const
    {
        Number number{};
        const bool isNumber = slotVal(mValue, &number) == primOk;
        return valueIf(isNumber, number);
    }

    kroslot mValue;
};
