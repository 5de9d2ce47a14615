// One audio system, as it is: its cycles may have any size and its outputs any content, and it may go away.
// AudioDevice makes something dependable of it.
#pragma once

#include "platform/audio/audio_types.h"

#include <memory>
#include <vector>

class AudioBackend {
public:
    // The client is not called after this.
    virtual ~AudioBackend() = default;

    const AudioFormat& format() const { return mFormat; }

    // The client's `deviceLost` may be called from any thread, the audio thread too.
    virtual bool start(AudioClient& client) = 0;

protected:
    AudioFormat mFormat;
};

inline constexpr unsigned kDefaultAudioFrames = 512;

// The device's channels that serve the request's first, second, ... channel.
std::vector<int> channelsInUse(const AudioSideRequest& side, int deviceChannels);

// Whether an output name that a system does not know makes it decline.
enum class DeviceChoice { namedOnly, namedOrDefault };

// The opening functions answer null when their system is not there.
std::vector<AudioDeviceInfo> listJackDevices();
std::unique_ptr<AudioBackend> openJackBackend(const AudioRequest& request, DeviceChoice choice);

// PulseAudio's devices, then ALSA's.
std::vector<AudioDeviceInfo> listRtAudioDevices();
std::unique_ptr<AudioBackend> openRtAudioBackend(const AudioRequest& request, DeviceChoice choice);

std::unique_ptr<AudioBackend> openNullBackend(const AudioRequest& request);
