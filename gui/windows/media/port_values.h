// Between the language's values and those of a composition's ports.
#pragma once

#include "lang/runtime/interpreter/argument.h"

#include <QVariant>

struct VMGlobals;

// Takes numbers, Booleans, Strings that are not empty, Colors, QZImages, and Arrays and IdentityDictionaries
// of these. The result is invalid if any part is something else, or is nested too deeply.
QVariant getNSObjectForQZObject(Argument value);

// Gives the same kinds, except Arrays, and images inside a dictionary. Answers a primitive's result code, and
// never collects.
int getQZObjectForNSObject(VMGlobals* g, kroslot* out, const QVariant& value);
