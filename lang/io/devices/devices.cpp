/*
 * Fills the runtime's hooks with the device groups' functions, and at the end closes the devices
 * in two stages, first under the language lock and then without it.
 */
#include "lang/io/devices/devices.h"

#include "lang/io/devices/disposal.h"
#include "lang/io/discovery/rendezvous_client.h"
#include "lang/runtime/interpreter/hooks.h"
#include "lang/runtime/interpreter/language_lock.h"

void installDeviceHooks()
{
    gRuntimeHooks.initMIDIPrimitives = initMIDIPrimitives;
    gRuntimeHooks.initHIDPrimitives = initHIDPrimitives;
    gRuntimeHooks.initSpeechPrimitives = initSpeechPrimitives;
    gRuntimeHooks.initSerialPrimitives = initSerialPrimitives;
    gRuntimeHooks.initWiiPrimitives = initWiiPrimitives;
    gRuntimeHooks.initRendezvousPrimitives = initRendezvousPrimitives;
}

void closeDevices()
{
    {
        const std::lock_guard lock(gLangMutex);
        midiCleanUp();
        releaseHIDDevices();
        disposeSpeechChannels();
        closeSerialPorts();
        closeWiiRemotes();
        stopWiiPolling();
    }
    // After the block, so that what the closes handed over is waited for with the language lock
    // released.
    finishDisposals();
    stopFindingOSCServices();
}
