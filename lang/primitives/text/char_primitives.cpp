// Classes and conversions of Chars. One made from a byte above 127 has a negative code.
#include "lang/primitives/groups.h"
#include "lang/primitives/text/ascii.h"
#include "lang/runtime/interpreter/primitive_call.h"

namespace {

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
    const size_t value = digits.find(char(toUpperCase(int8_t(receiverCode(call)))));
    return value == digits.npos ? primFailed : call.answer(value);
}

int prAsAscii(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return call.answer(char(receiverCode(call)));
}

int prAsDigit(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const int value = receiverCode(call);
    return value >= 0 && value < std::ssize(digits) ? call.answer(digits[value]) : primFailed;
}

template <int (*convert)(int)>
int prChangeCase(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return call.answer(kroslot::character(convert(receiverCode(call))));
}

template <bool (*belongs)(int)>
int prIsOfClass(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return call.answer(belongs(receiverCode(call)));
}

} // namespace

void initCharPrimitives()
{
    definePrimitives({
        {"_AsciiValue", prAsciiValue, 1},
        {"_DigitValue", prDigitValue, 1},
        {"_AsAscii", prAsAscii, 1},
        {"_AsDigit", prAsDigit, 1},
        {"_ToLower", prChangeCase<toLowerCase>, 1},
        {"_ToUpper", prChangeCase<toUpperCase>, 1},
        {"_IsAlpha", prIsOfClass<isAlpha>, 1},
        {"_IsAlphaNum", prIsOfClass<isAlphaNum>, 1},
        {"_IsPrint", prIsOfClass<isPrint>, 1},
        {"_IsPunct", prIsOfClass<isPunct>, 1},
        {"_IsControl", prIsOfClass<isControl>, 1},
        {"_IsSpace", prIsOfClass<isWhiteSpace>, 1},
        {"_IsDecDigit", prIsOfClass<isDigit>, 1},
    });
}
