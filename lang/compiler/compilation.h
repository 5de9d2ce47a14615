// What every stage of a compilation shares: the error count, the file at hand, and where the
// language objects that it makes come from. All of it is used under the language lock.
#pragma once

#include "lang/runtime/objects/object.h"
#include "lang/runtime/symbols/symbol.h"

#include <string>

class KroGC;
struct VMGlobals;

// An error never stops a compilation, so that one run reports them all; any error discards its result.
extern int compileErrors;
extern int parseFailed;

// The class-library folder, which messages leave out of their paths.
extern std::string gCompileDir;
extern KroSymbol* gCompilingFileSym;

// The interpreter whose collector owns what a command line compiles to. Null for the class library,
// whose objects are permanent.
extern VMGlobals* gCompilingVMGlobals;

void initParser();

// Nothing roots the compiler's objects, so no allocation from this collector may run a collection.
KroGC* compileGC();
int compiledObjectFlags();

// These are immutable.
KroObject* newCompiledArray(std::span<const kroslot> values);
KroObject* newCompiledSymbolArray(std::span<KroSymbol* const> names);
KroObject* newCompiledInt8Array(std::span<const uint8_t> bytes);
KroObject* newCompiledString(std::string_view text);

std::string asRelativePath(std::string_view path);
// The same of a file's name Symbol; empty for nil.
std::string asRelativePath(kroslot fileSymbol);

// The file being compiled, as a Symbol; nil when there is none.
kroslot compilingFileSlot();
