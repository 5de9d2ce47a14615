// The real class library for a fuzz target: compiled, but with none of the language's threads running.
#pragma once

#include "lang/compiler/library_driver.h"
#include "lang/io/language_host.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/memory/pools.h"

#include <cstdlib>

// Symbols are never collected, so they go with the library from time to time.
inline void ensureLibrary()
{
    constexpr size_t garbageLimit = 64 << 20;
    if (compiledOK && runtimePoolBytes() < garbageLimit)
        return;
    initLanguage();
    if (!compileLibrary())
        std::abort();
    finiLanguage();
}
