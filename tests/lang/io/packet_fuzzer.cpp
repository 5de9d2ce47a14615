// No packet may crash the language or leave objects that the collector trips over.
#include "lang/io/osc/receiving.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/memory/gc.h"
#include "tests/lang/runtime/fuzzed_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureLibrary();
    ProcessOSCPacket({.mData = {reinterpret_cast<const char*>(data), size}});
    const std::lock_guard lock(gLangMutex);
    gMainVMGlobals->gc->FullCollection();
    return 0;
}
