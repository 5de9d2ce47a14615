// The three conversions between language values and plain values, each led by a type code. They need the
// language lock, and never collect.
#pragma once

#include "lang/runtime/objects/slot.h"

#include <QVariant>
#include <span>
#include <string_view>

class Invocation;
struct VMGlobals;

// A value for the language; an object goes into the pool. Answers a primitive's result code.
int ObjcTypeFillKroSlot(VMGlobals* g, kroslot& slot, std::string_view code, const QVariant& value);

// Gives the invocation one element for each of its parameters. Answers a primitive's result code, and
// posts what was wrong with the first element that does not fit.
int nsinvocationSetArguments(std::span<const kroslot> elements, Invocation& invocation);

// What the language answered to a forwarded message. A result that does not fit is posted and gives none.
QVariant returnValueFrom(kroslot result, std::string_view code);
