// The pieces of text that the dumps of objects and of frames share.
#pragma once

#include "lang/runtime/classes/class.h"
#include "lang/runtime/slot_text.h"

#include <string>

inline uintptr_t addressOf(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

inline std::string description(kroslot slot)
{
    char text[slotTextSize];
    slotString(slot, text);
    return text;
}

inline std::string oneWord(kroslot slot)
{
    char text[slotTextSize];
    slotOneWord(slot, text);
    return text;
}

// The offset of the last byte that a frame consumed; -1 when its saved `ip` lies outside its code.
inline int savedCodeOffset(const KroFrame* frame)
{
    const KroBlock* def = frame->method.asObject<KroBlock>();
    const uintptr_t offset = addressOf(frame->ip.asRawPointer()) - addressOf(def->byteCodes());
    return offset < static_cast<uintptr_t>(def->code.asObject()->size) ? static_cast<int>(offset) : -1;
}

// "?" when the SymbolArray is nil or too short.
inline const char* nameAt(kroslot names, int index)
{
    const std::span<KroSymbol*> symbols = elementsOrNone<KroSymbol*>(names);
    return index < std::ssize(symbols) ? symbols[index]->name : "?";
}
