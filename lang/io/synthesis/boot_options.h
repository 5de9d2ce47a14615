// The options of one in-process server, together with the texts and shared controls that they point into.
#pragma once

#include "lang/io/synthesis/shared_controls.h"
#include "lang/runtime/interpreter/argument.h"
#include "server/server.h"

class BootOptions {
public:
    BootOptions() = default;
    BootOptions(const BootOptions&) = delete;
    BootOptions& operator=(const BootOptions&) = delete;

    // Overlays the defaults with the slots of a ServerOptions. False when it is none, or a number is missing.
    bool readFrom(Argument serverOptions);

    const server::WorldOptions& world() const { return mWorld; }

private:
    static constexpr int textSize = 512;

    server::WorldOptions mWorld = server::kDefaultWorldOptions;
    SharedControls mControls = sharedControls();
    char mInputStreamsEnabled[textSize];
    char mOutputStreamsEnabled[textSize];
    char mDeviceName[textSize];
};
