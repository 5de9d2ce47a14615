// No bytes may crash the archive reader, or leave objects that the collector or the writer trips over.
// What the writer then makes of them must survive a further round unchanged. Nothing is run.
#include "lang/primitives/archive/archiver.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/memory/gc.h"
#include "lang/runtime/memory/rooted.h"
#include "tests/lang/runtime/fuzzed_library.h"

#include <cstdlib>
#include <vector>

namespace {

// Empty when the bytes, or the value that they hold, are refused.
std::string rewritten(std::span<char> bytes)
{
    try {
        const Rooted value(readArchive(gMainVMGlobals, bytes));
        gMainVMGlobals->gc->FullCollection();
        return writeArchive(value.get(), RawPointers::refused);
    } catch (const ArchiveError&) {
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureLibrary();
    const std::lock_guard lock(gLangMutex);
    std::vector<char> input(data, data + size);
    std::string archive = rewritten(input);
    if (rewritten(archive) != archive)
        std::abort();
    return 0;
}
