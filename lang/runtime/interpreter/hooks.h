// Where the runtime calls up into the layers above it. Each layer has a function that fills in its
// own entries, which the program's `main` calls before the first compilation. An entry that stays
// null is skipped: a program without windows simply lacks their primitives.
#pragma once

#include "lang/runtime/interpreter/primitive_table.h"

using RuntimeHook = void (*)();

struct RuntimeHooks {
    // The primitive groups, in the order in which every compilation registers them.
    RuntimeHook initSignalPrimitives;
    RuntimeHook initArrayPrimitives;
    RuntimeHook initSymbolPrimitives;
    RuntimeHook initArchiverPrimitives;
    RuntimeHook initBitPrimitives;
    RuntimeHook initCharPrimitives;
    RuntimeHook initFilePrimitives;
    RuntimeHook initPlatformPrimitives;
    RuntimeHook initStringPrimitives;
    RuntimeHook initUStringPrimitives;
    RuntimeHook initListPrimitives;
    RuntimeHook initUnixPrimitives;
    RuntimeHook init_OSC_primitives;
    RuntimeHook initGUIPrimitives;
    RuntimeHook initQZViewPrimitives;
    RuntimeHook initMIDIPrimitives;
    RuntimeHook initHIDPrimitives;
    RuntimeHook initSpeechPrimitives;
    RuntimeHook initCocoaFilePrimitives;
    RuntimeHook initCocoaBridgePrimitives;
    RuntimeHook initSerialPrimitives;
    RuntimeHook initWiiPrimitives;
    RuntimeHook initCoreAudioPrimitives;
    RuntimeHook initRendezvousPrimitives;
    RuntimeHook initAssocPutPrimitive;
    // Primitives that a program or a test adds after all the others.
    RuntimeHook initExtraPrimitives;

    // The one core primitive that needs the compiler.
    PrimitiveHandler prCompileString;

    // Run when the runtime starts, after a successful compilation.
    RuntimeHook signal_init_globs;
    RuntimeHook initGUI;

    // Runs on the main thread, without the language lock, before the library is shut down.
    RuntimeHook closeAllGUIScreens;

    // Tells a sleeping main loop, from any thread, that the main-thread queue holds work.
    RuntimeHook wakeMainThread;
};

inline RuntimeHooks gRuntimeHooks{};

inline void callHook(RuntimeHook hook)
{
    if (hook)
        hook();
}
