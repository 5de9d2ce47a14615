#include "lang/io/language_host.h"

#include "lang/compiler/library_driver.h"
#include "lang/io/devices/devices.h"
#include "lang/io/osc/osc_primitives.h"
#include "lang/io/osc/tcp_connection.h"
#include "lang/io/osc/udp_port.h"
#include "lang/io/synthesis/audio_devices.h"
#include "lang/io/synthesis/internal_server.h"
#include "lang/primitives/groups.h"
#include "lang/primitives/system/launched_commands.h"
#include "lang/primitives/system/open_files.h"
#include "lang/runtime/clocks/scheduler.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/hooks.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/interpreter/program_exit.h"
#include "lang/runtime/memory/pools.h"
#include "lang/runtime/post/post.h"

namespace {

// A server that the library launched, and has just told to quit, ends on its own in a moment.
constexpr std::chrono::milliseconds launchedPatience{1000};

// However the program ends, the servers' recordings end first: their last frames written, their files
// closed. On `0.exit` the library has told the servers to quit just before.
void endServers()
{
    finishInternalServers();
    awaitLaunchedCommands(launchedPatience);
}

} // namespace

void initLanguage()
{
    atProgramExit(endServers);
    kro_init_mem_pools();
    initPostBuffer();
    installPrimitiveHooks();
    gRuntimeHooks.init_OSC_primitives = init_OSC_primitives;
    gRuntimeHooks.initCoreAudioPrimitives = initCoreAudioPrimitives;
    installDeviceHooks();
    schedInit();
}

bool openLanguagePort()
{
    constexpr int languagePort = 57120;
    if (!gUDPport)
        init_OSC(languagePort);
    return gUDPport != nullptr;
}

void tickLanguage()
{
    enterLanguageIfIdle(OSAccess::Allowed, [](LanguageEntry& entry) { entry.send(entry.process(), "tick"); });
}

void finiLanguage()
{
    shutdownLibrary();
    awaitLaunchedCommands(launchedPatience);
    closeDevices();
    closeUdpPort();
    finishInternalServers();
    schedCleanup();
    const std::lock_guard lock(gLangMutex);
    QZ_TcpClientPort::closeAll();
    // The C library flushes the other files at exit, but a sound file gets its length only when closed.
    closeAll<OpenSoundFile>();
}
