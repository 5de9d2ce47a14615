// Sound in and out: JACK when its server runs, else PulseAudio, else ALSA, or the device "null" by name.
//
// Whatever the system does, the client gets cycles of one size, a multiple of its block size, with silent
// outputs and steady time stamps. If the system goes away, the client is told and its cycles go on by the
// clock, so that it can still answer and quit.
#pragma once

#include "platform/audio/audio_types.h"

#include <memory>
#include <vector>

// The machine's devices, in order of preference, under the names that requests use. Not for the audio thread.
std::vector<AudioDeviceInfo> listAudioDevices();

class AudioDevice {
public:
    // Null when there is no device. A missing input does not fail.
    static std::unique_ptr<AudioDevice> open(const AudioRequest& request);

    // The client is not called after this.
    virtual ~AudioDevice() = default;

    virtual const AudioFormat& format() const = 0;

    // Once. The client's `deviceLost` is called between two cycles, on a thread that may block.
    virtual bool start(AudioClient& client) = 0;
};
