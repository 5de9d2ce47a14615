// A slot holds any value of the language in eight bytes. A Float is stored as itself; every other
// kind lives in a band of NaNs that arithmetic never produces: the top 16 bits say "immediate",
// "object", "symbol" or "raw pointer", and the rest is a sub-tag over an int32, or an address.
// Nothing outside this file knows the bits.
#pragma once

#include "foundation/numbers/numeric.h"
#include "lang/runtime/primitive_result.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <numbers>

struct KroObject;
struct KroSymbol;

// The logical tag words, by which tables are indexed and kinds are printed.
enum SlotTag : uint32_t {
    tagObject = 0x7FF90001,
    tagInteger,
    tagSymbol,
    tagChar,
    tagNil,
    tagFalse,
    tagTrue,
    tagRawPointer,
    tagFloat = 0x7FF9000B,
};

class kroslot {
public:
    constexpr kroslot() = default; // nil

    static constexpr kroslot nil() { return immediate(tagNil, 0); }
    static constexpr kroslot boolean(bool value) { return immediate(value ? tagTrue : tagFalse, 0); }
    static constexpr kroslot integer(int32_t value) { return immediate(tagInteger, value); }
    static constexpr kroslot character(int32_t code) { return immediate(tagChar, code); }
    static kroslot object(const KroObject* object) { return pointer(objectPrefix, object); }
    static kroslot objectOrNil(const KroObject* obj) { return obj ? object(obj) : nil(); }
    static kroslot symbol(const KroSymbol* symbol) { return pointer(symbolPrefix, symbol); }
    static kroslot rawPointer(const void* address) { return pointer(rawPointerPrefix, address); }

    // A Float computed from slots or from constants.
    static constexpr kroslot computedFloat(double value) { return kroslot(std::bit_cast<uint64_t>(value)); }

    // A Float from anywhere else: a packet, a file, text, a raw array, a bit pattern. Its NaN could
    // spell a pointer, so every NaN becomes the plain one.
    static constexpr kroslot foreignFloat(double value)
    {
        return computedFloat(value == value ? value : std::numeric_limits<double>::quiet_NaN());
    }

    constexpr bool isFloat() const { return prefix() - immediatePrefix > rawPointerPrefix - immediatePrefix; }
    constexpr bool isInt() const { return highWord() == tagInteger; }
    constexpr bool isNumber() const { return isInt() || isFloat(); }
    constexpr bool isChar() const { return highWord() == tagChar; }
    constexpr bool isObject() const { return prefix() == objectPrefix; }
    constexpr bool isSymbol() const { return prefix() == symbolPrefix; }
    constexpr bool isRawPointer() const { return prefix() == rawPointerPrefix; }
    constexpr bool isNil() const { return highWord() == tagNil; }
    constexpr bool isTrue() const { return highWord() == tagTrue; }
    constexpr bool isFalse() const { return highWord() == tagFalse; }
    constexpr bool isBoolean() const { return isTrue() || isFalse(); }

    // These readers trust the caller to know the kind.
    constexpr int32_t asInt() const { return static_cast<int32_t>(mBits); }
    constexpr int32_t asChar() const { return asInt(); }
    constexpr double asFloat() const { return std::bit_cast<double>(mBits); }
    constexpr double asNumber() const { return isInt() ? asInt() : asFloat(); }
    KroSymbol* asSymbol() const { return address<KroSymbol>(); }
    template <class Object = KroObject>
    Object* asObject() const
    {
        return address<Object>();
    }

    // These answer null for every other kind.
    KroSymbol* symbolOrNull() const { return isSymbol() ? asSymbol() : nullptr; }
    template <class Object = KroObject>
    Object* objectOrNull() const
    {
        return isObject() ? address<Object>() : nullptr;
    }
    template <class Target = void>
    Target* asRawPointer() const
    {
        return isRawPointer() ? address<Target>() : nullptr;
    }

    constexpr SlotTag tag() const
    {
        switch (prefix()) {
        case immediatePrefix:
            return static_cast<SlotTag>(highWord());
        case objectPrefix:
            return tagObject;
        case symbolPrefix:
            return tagSymbol;
        case rawPointerPrefix:
            return tagRawPointer;
        default:
            return tagFloat;
        }
    }

    // The two halves as hashes and dumps see them: the logical tag over the value or the low half of
    // an address, or the halves of a Float.
    constexpr uint32_t tagWord() const { return isFloat() ? highWord() : uint32_t{tag()}; }
    constexpr uint32_t valueWord() const { return static_cast<uint32_t>(mBits); }

    // Identity.
    constexpr bool operator==(const kroslot&) const = default;

private:
    static constexpr int addressBits = 48;
    static constexpr uint64_t addressMask = (uint64_t{1} << addressBits) - 1;
    static constexpr uint32_t immediatePrefix = 0x7FF9;
    static constexpr uint32_t objectPrefix = 0x7FFA;
    static constexpr uint32_t symbolPrefix = 0x7FFB;
    static constexpr uint32_t rawPointerPrefix = 0x7FFC;

    constexpr explicit kroslot(uint64_t bits) : mBits(bits) {}

    static constexpr kroslot immediate(SlotTag tag, int32_t value)
    {
        return kroslot(uint64_t{tag} << 32 | static_cast<uint32_t>(value));
    }
    static kroslot pointer(uint64_t prefix, const void* address)
    {
        return kroslot(prefix << addressBits | reinterpret_cast<uintptr_t>(address));
    }

    constexpr uint32_t prefix() const { return static_cast<uint32_t>(mBits >> addressBits); }
    constexpr uint32_t highWord() const { return static_cast<uint32_t>(mBits >> 32); }
    template <class Target>
    Target* address() const
    {
        return reinterpret_cast<Target*>(mBits & addressMask);
    }

    uint64_t mBits = uint64_t{tagNil} << 32;
};

static_assert(sizeof(kroslot) == sizeof(double));

inline constexpr kroslot o_nil = kroslot::nil();
inline constexpr kroslot o_false = kroslot::boolean(false);
inline constexpr kroslot o_true = kroslot::boolean(true);
inline constexpr kroslot o_negtwo = kroslot::integer(-2);
inline constexpr kroslot o_negone = kroslot::integer(-1);
inline constexpr kroslot o_zero = kroslot::integer(0);
inline constexpr kroslot o_one = kroslot::integer(1);
inline constexpr kroslot o_two = kroslot::integer(2);
inline constexpr kroslot o_fhalf = kroslot::computedFloat(0.5);
inline constexpr kroslot o_fnegone = kroslot::computedFloat(-1.0);
inline constexpr kroslot o_fzero = kroslot::computedFloat(0.0);
inline constexpr kroslot o_fone = kroslot::computedFloat(1.0);
inline constexpr kroslot o_ftwo = kroslot::computedFloat(2.0);
inline constexpr kroslot o_inf = kroslot::computedFloat(std::numeric_limits<double>::infinity());
inline constexpr kroslot o_pi = kroslot::computedFloat(std::numbers::pi);
inline constexpr kroslot o_twopi = kroslot::computedFloat(2 * std::numbers::pi);

// The values that byte codes push by number.
inline constexpr kroslot gSpecialValues[] = {o_nil,   o_false,   o_true,  o_negone, o_zero, o_one, o_two,
                                             o_fhalf, o_fnegone, o_fzero, o_fone,   o_ftwo, o_inf};

// Reads an Integer or a Float. Any other kind gives primWrongType and leaves `out` alone.
inline int slotVal(kroslot slot, double* out)
{
    if (!slot.isNumber())
        return primWrongType;
    *out = slot.asNumber();
    return primOk;
}

inline int slotVal(kroslot slot, float* out)
{
    if (!slot.isNumber())
        return primWrongType;
    *out = static_cast<float>(slot.asNumber());
    return primOk;
}

inline int slotVal(kroslot slot, int* out)
{
    if (!slot.isNumber())
        return primWrongType;
    *out = slot.isInt() ? slot.asInt() : toInt32(slot.asFloat());
    return primOk;
}
