/*
 * Fills the tables in which selectors and class names are found by number. For unary and binary
 * operators the number is also written into the symbol, so that it can be read from there without
 * a search. `initSpecialSelectors` interns its names itself, while `initSpecialClasses` copies
 * symbols that must be set before it runs.
 */
#include "lang/runtime/symbols/special_selectors.h"

#include "lang/runtime/symbols/well_known_symbols.h"

namespace {

// clang-format off
constexpr auto unarySelectors = std::to_array<const char*>({
    "neg", "not", "isNil", "notNil", "bitNot", "abs", "asFloat", "asInt", "ceil", "floor",
    "frac", "sign", "squared", "cubed", "sqrt", "exp", "reciprocal", "midicps", "cpsmidi", "midiratio",
    "ratiomidi", "dbamp", "ampdb", "octcps", "cpsoct", "log", "log2", "log10", "sin", "cos",
    "tan", "asin", "acos", "atan", "sinh", "cosh", "tanh", "rand", "rand2", "linrand",
    "bilinrand", "sum3rand", "distort", "softclip", "coin", "digitValue", "silence", "thru", "rectWindow", "hanWindow",
    "welWindow", "triWindow", "ramp", "scurve",
});

// In both operator lists the position is the number: `+` is 0, `-` is 1 and `ring1` is 30. A name
// inserted in the middle renumbers all that follow it.
constexpr auto binarySelectors = std::to_array<const char*>({
    "+", "-", "*", "div", "/", "mod", "==", "!=", "<", ">",
    "<=", ">=", "min", "max", "&", "|", "bitxor", "lcm", "gcd", "round",
    "roundUp", "trunc", "atan2", "hypot", "hypotApx", "pow", "leftShift", "rightShift", "unsignedRightShift", "fill",
    "ring1", "ring2", "ring3", "ring4", "difsqr", "sumsqr", "sqrsum", "sqrdif", "absdif", "thresh",
    "amclip", "scaleneg", "clip2", "excess", "fold2", "wrap2", "<!", "rrand", "exprand",
});
// clang-format on

template <size_t count>
void internOperators(const std::array<const char*, count>& names, std::array<KroSymbol*, count>& symbols)
{
    // `count` is deduced from both arguments, so a list and a table of different lengths do not
    // compile.
    for (size_t number = 0; number < count; ++number) {
        symbols[number] = getsym(names[number]);
        // Both lists count from 0 in this one field: `tan` and `ring1` are both 30, so the number
        // alone does not tell which list it belongs to. A name in both lists would keep its binary
        // number, because that list is interned last.
        symbols[number]->specialIndex = static_cast<int16_t>(number);
    }
}

} // namespace

void initSpecialSelectors()
{
#define QZ_INTERN(name, selector) getsym(selector),
    // The macro list decides the order; its `name` part is not used here.
    gSpecialSelectors = {QZ_SPECIAL_SELECTORS(QZ_INTERN)};
#undef QZ_INTERN
    internOperators(unarySelectors, gSpecialUnarySelectors);
    internOperators(binarySelectors, gSpecialBinarySelectors);
}

void initSpecialClasses()
{
    // Here too the position is the number, so the order matters.
    gSpecialClasses = std::to_array({
        s_object,
        s_symbol,
        s_nil,
        s_boolean,
        s_true,
        s_false,
        s_magnitude,
        s_char,
        s_number,
        s_complex,
        s_simple_number,
        s_int,
        s_float,
        s_method,
        s_fundef,
        s_stream,
        s_func,
        s_frame,
        s_process,
        s_main,
        s_class,
        s_string,
        s_collection,
        s_sequenceable_collection,
        s_arrayed_collection,
        s_array,
        s_int8array,
        s_int16array,
        s_int32array,
        s_floatarray,
        s_signal,
        s_doublearray,
        s_symbolarray,
        s_list,
        s_linkedlist,
        s_bag,
        s_set,
        s_identityset,
        s_dictionary,
        s_identitydictionary,
        s_sortedlist,
        s_synth,
        s_ref,
        s_environment,
        s_event,
        s_wavetable,
        s_env,
        s_routine,
        s_color,
        s_rect,
    });
}
