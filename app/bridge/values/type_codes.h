// Type codes say how a value crosses the bridge: c C s S i I l L are integers of 8, 16 and 32 bits, f and d
// floats, B a boolean, v nothing, * a C string, @ an object, : a selector, ^ a pointer to the code that
// follows, {name=...} a structure, and ? a type that the bridge cannot describe.
#pragma once

#include <QMetaType>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::string_view sizeCode = "{_NSSize=ff}";
inline constexpr std::string_view pointCode = "{_NSPoint=ff}";
inline constexpr std::string_view rectCode = "{_NSRect={_NSPoint=ff}{_NSSize=ff}}";
inline constexpr std::string_view rangeCode = "{_NSRange=II}";
inline constexpr std::string_view timeCode = "{?=qll}";
inline constexpr std::string_view timeRangeCode = "{?={?=qll}{?=qll}}";

// Never empty.
std::string_view typeCodeOf(QMetaType type);

inline bool isIntegerCode(std::string_view code)
{
    return std::string_view("cCsSiIlL").find(code[0]) != std::string_view::npos;
}

// Whether the code is that of the named structure, however it spells the fields.
inline bool isStructure(std::string_view code, std::string_view structureCode)
{
    return code.starts_with(structureCode.substr(0, structureCode.find('=') + 1));
}

struct Signature {
    std::string result = "v";
    std::vector<std::string> arguments;
};

// The text has the codes of the result, the receiver, the selector and then the arguments, as in "v@:i".
std::optional<Signature> parseSignature(std::string_view text);
