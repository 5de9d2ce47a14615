// A FunctionDef is closed when it uses no variable of an enclosing function or method. Its Functions then
// mean the same wherever they are called, and can be frozen and archived.
#pragma once

#include "lang/runtime/classes/class.h"

// A Method is never closed.
inline bool isClosed(const KroBlock* def)
{
    return def->classptr == class_fundef && def->context.isNil();
}

// Whether the definition, or one that encloses it, is closed.
bool isWithinClosed(const KroBlock* def);

// False for any object but a Function of a closed FunctionDef.
bool isClosedFunction(const KroObject* object);
