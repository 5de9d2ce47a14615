#include "lang/io/language_host.h"

#include "lang/compiler/library_driver.h"
#include "lang/primitives/groups.h"
#include "lang/primitives/system/open_files.h"
#include "lang/runtime/clocks/scheduler.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/memory/pools.h"
#include "lang/runtime/post/post.h"

void initLanguage()
{
    kro_init_mem_pools();
    initPostBuffer();
    installPrimitiveHooks();
    schedInit();
}

void tickLanguage()
{
    enterLanguageIfIdle(OSAccess::Allowed, [](LanguageEntry& entry) { entry.send(entry.process(), "tick"); });
}

void finiLanguage()
{
    shutdownLibrary();
    schedCleanup();
    // The C library flushes the other files at exit, but a sound file gets its length only when closed.
    const std::lock_guard lock(gLangMutex);
    closeAll<OpenSoundFile>();
}
