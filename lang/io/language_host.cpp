#include "lang/io/language_host.h"

#include "lang/compiler/library_driver.h"
#include "lang/primitives/groups.h"
#include "lang/runtime/clocks/scheduler.h"
#include "lang/runtime/interpreter/entry.h"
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
}
