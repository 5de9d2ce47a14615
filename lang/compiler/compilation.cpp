/*
 * Keeps the state that the stages of a compilation share and makes the language objects they need.
 * The makers take their collector from compileGC and their flags from compiledObjectFlags, so
 * gCompilingVMGlobals and compilingCmdLine must be right before the first object is made.
 */
#include "lang/compiler/compilation.h"

#include "lang/runtime/objects/creation.h"

#include <algorithm>

int compileErrors = 0;
int parseFailed = 0;
std::string gCompileDir;
KroSymbol* gCompilingFileSym = nullptr;
VMGlobals* gCompilingVMGlobals = nullptr;

namespace {

// The array must have room for all the elements, so callers create it with the same count. Copying
// through data() leaves the size alone, hence the assignment after it.
template <typename Element>
KroObject* filled(KroObject* array, std::span<const Element> elements)
{
    std::ranges::copy(elements, array->data<Element>());
    array->size = int(elements.size());
    return array;
}

} // namespace

void initParser()
{
    compileErrors = 0;
}

KroGC* compileGC()
{
    return gCompilingVMGlobals ? gCompilingVMGlobals->gc : nullptr;
}

int compiledObjectFlags()
{
    return compilingCmdLine ? objImmutable : objConstant;
}

KroObject* newCompiledArray(std::span<const kroslot> values)
{
    return filled(newKroArray(compileGC(), values.size(), compiledObjectFlags(), false), values);
}

KroObject* newCompiledSymbolArray(std::span<KroSymbol* const> names)
{
    return filled(newKroSymbolArray(compileGC(), names.size(), compiledObjectFlags(), false), names);
}

KroObject* newCompiledInt8Array(std::span<const uint8_t> bytes)
{
    return filled(newKroInt8Array(compileGC(), bytes.size(), compiledObjectFlags(), false), bytes);
}

KroObject* newCompiledString(std::string_view text)
{
    return newKroString(compileGC(), text, compiledObjectFlags(), false);
}

std::string asRelativePath(std::string_view path)
{
    // With gCompileDir "/lib/QZ", "/lib/QZ/Core/Int.qz" becomes "/Core/Int.qz", keeping its slash.
    // A path outside that folder comes back whole.
    if (path.starts_with(gCompileDir))
        path.remove_prefix(gCompileDir.size());
    return std::string(path);
}

std::string asRelativePath(kroslot fileSymbol)
{
    const KroSymbol* name = fileSymbol.symbolOrNull();
    return name ? asRelativePath(name->text()) : std::string();
}

kroslot compilingFileSlot()
{
    return gCompilingFileSym ? kroslot::symbol(gCompilingFileSym) : o_nil;
}
