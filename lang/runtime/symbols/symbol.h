// A symbol is the one record of a name, so names compare by pointer. Symbols live until the next
// compilation of the class library: never keep one across it.
#pragma once

#include <cstdint>
#include <string_view>

struct KroClass;
struct classdep;

// Bits of a symbol's `flags`.
inline constexpr uint8_t symSelector = 0x01;  // names at least one method
inline constexpr uint8_t symClassName = 0x02; // begins with A to Z
inline constexpr uint8_t symSent = 0x08;      // used as a selector in compiled code
inline constexpr uint8_t symPrimitive = 0x10; // begins with an underscore
inline constexpr uint8_t symSetter = 0x20;    // ends with an underscore
inline constexpr uint8_t symMetaclass = 0x40;

struct KroSymbol {
    const char* name = nullptr; // NUL-terminated
    int32_t hash = 0;
    int32_t length = 0;
    int32_t index = 0;          // a selector's column offset in the method table
    int32_t primitiveIndex = 0; // a primitive name's place in the primitive table
    int16_t specialIndex = -1;  // an operator's number
    uint8_t flags = 0;
    KroClass* classobj = nullptr;        // the class of this name
    char* source = nullptr;              // the text of the file of this path, while compiling
    struct classdep* classdep = nullptr; // where the class of this name is defined, while compiling

    std::string_view text() const { return {name, static_cast<size_t>(length)}; }
};

// The symbol of a text, made if need be. The text ends at its first NUL.
KroSymbol* getsym(std::string_view text);

// Null when the text has no symbol yet.
KroSymbol* findsym(std::string_view text);

inline constexpr std::string_view metaclassPrefix = "Meta_";

// The name of a class's metaclass.
KroSymbol* getmetasym(std::string_view className);
