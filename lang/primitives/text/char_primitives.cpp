// Classes and conversions of Chars. One made from a byte above 127 has a negative code.
#include "lang/primitives/groups.h"
#include "lang/primitives/text/ascii.h"
#include "lang/runtime/interpreter/primitive_call.h"

namespace {

// The index of a character is its value as a digit, so 'F' stands at 15. prDigitValue searches
// this table and prAsDigit indexes it, which keeps the two inverse to each other.
constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Of a Char or an Integer alike.
int receiverCode(PrimitiveCall call)
{
    return call.receiver().slot().asChar();
}

int prAsciiValue(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return call.answer(receiverCode(call));
}

int prDigitValue(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    // Only capitals are in the table, so 'f' is raised first and gives 15 as well. The code is
    // narrowed to a signed byte before the conversion.
    const size_t value = digits.find(char(toUpperCase(int8_t(receiverCode(call)))));
    return value == digits.npos ? primFailed : call.answer(value);
}

int prAsAscii(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    // Only the low eight bits are kept, so 321 becomes 'A', whose code is 65.
    return call.answer(char(receiverCode(call)));
}

int prAsDigit(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const int value = receiverCode(call);
    // The test of the range guards the index: 10 gives 'A', while 36 and negative values fail.
    return value >= 0 && value < std::ssize(digits) ? call.answer(digits[value]) : primFailed;
}

template <int (*convert)(int)>
int prChangeCase(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    // convert yields an int, which would be answered as an Integer if it were not wrapped as a
    // Char. Codes other than ASCII letters come back unchanged.
    return call.answer(kroslot::character(convert(receiverCode(call))));
}

template <bool (*belongs)(int)>
int prIsOfClass(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    // belongs is a template argument, so each class of characters gets a handler of its own with
    // the plain signature that the table needs.
    return call.answer(belongs(receiverCode(call)));
}

// These names give the instances of the two templates the same form in the table below as the
// handlers written out above.
constexpr PrimitiveHandler prToLower = prChangeCase<toLowerCase>;
constexpr PrimitiveHandler prToUpper = prChangeCase<toUpperCase>;
constexpr PrimitiveHandler prIsAlpha = prIsOfClass<isAlpha>;
constexpr PrimitiveHandler prIsAlphaNum = prIsOfClass<isAlphaNum>;
constexpr PrimitiveHandler prIsPrint = prIsOfClass<isPrint>;
constexpr PrimitiveHandler prIsPunct = prIsOfClass<isPunct>;
constexpr PrimitiveHandler prIsControl = prIsOfClass<isControl>;
constexpr PrimitiveHandler prIsSpace = prIsOfClass<isWhiteSpace>;
constexpr PrimitiveHandler prIsDigit = prIsOfClass<isDigit>;

} // namespace

void initCharPrimitives()
{
    definePrimitives({
        {"_AsciiValue", prAsciiValue, 1},
        {"_DigitValue", prDigitValue, 1},
        {"_AsAscii", prAsAscii, 1},
        {"_AsDigit", prAsDigit, 1},
        {"_ToLower", prToLower, 1},
        {"_ToUpper", prToUpper, 1},
        {"_IsAlpha", prIsAlpha, 1},
        {"_IsAlphaNum", prIsAlphaNum, 1},
        {"_IsPrint", prIsPrint, 1},
        {"_IsPunct", prIsPunct, 1},
        {"_IsControl", prIsControl, 1},
        {"_IsSpace", prIsSpace, 1},
        {"_IsDecDigit", prIsDigit, 1},
    });
}
