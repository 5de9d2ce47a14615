// A value as a short text, in four styles: source code, display, description, and one word for back
// traces. None runs language code or allocates an object, and none trusts an object to be well formed.
#pragma once

#include "lang/runtime/objects/object.h"

#include <string>

struct KroMethod;

// The room that each style needs. A longer text is cut.
inline constexpr size_t slotTextSize = 256;

// Source that evaluates to the value. A Symbol or an object gives primFailed and writes nothing.
int asCompileString(kroslot slot, char* buffer);

// False, with an empty text, for a Symbol and for objects other than classes, code and frames.
bool postString(kroslot slot, char* buffer);

void slotString(kroslot slot, char* buffer);
void slotOneWord(kroslot slot, char* buffer);

// "Class:selector", as the texts above name a method.
std::string methodName(const KroMethod* method);

// Posts the `slotString` text as an indented line.
void dumpKroSlot(kroslot slot);

// A String as a C string of at most `maxLen` bytes, ending in dots when it had to be cut.
void stringFromKroString(const KroObject* string, char* dst, int maxLen);

// Texts that begin with their length, as one byte.
void pstringFromKroString(const KroObject* string, unsigned char* dst, int maxLen);
void pstrncpy(unsigned char* dst, const unsigned char* src, int n);
int pstrcmp(const unsigned char* a, const unsigned char* b);
