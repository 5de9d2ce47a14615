// What the users of an audio device and the audio systems behind it say to each other.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The device that plays nothing and keeps time by the clock. It is used only when asked for.
inline constexpr const char* kNullAudioDevice = "null";

struct AudioDeviceInfo {
    std::string name;
    int inputChannels = 0;
    int outputChannels = 0;
};

// One direction of a request.
struct AudioSideRequest {
    std::string device;  // an empty or unknown name takes the default
    std::string enabled; // '1' for each device channel to use; channels past its end are used
    int channels = 0;    // the most that are wanted
};

struct AudioRequest {
    AudioSideRequest input;
    AudioSideRequest output;
    unsigned sampleRate = 0; // a preference; 0 for none
    unsigned frames = 0;     // the same
    int blockSize = 1;       // every cycle is a multiple of it
};

// What a request got.
struct AudioFormat {
    AudioDeviceInfo inputDevice; // without a name when there is none
    AudioDeviceInfo outputDevice;
    int inputChannels = 0; // in use
    int outputChannels = 0;
    double sampleRate = 0;
    int frames = 0;
};

// One buffer of sound, with a plane of `frames` samples for each channel.
struct AudioCycle {
    std::span<const float* const> inputs;
    std::span<float* const> outputs;
    int frames = 0;
    uint64_t hostNanos = 0; // when the first output sample is heard
    int64_t sampleTime = 0; // the frames that went before it; AudioDevice counts them
};

class AudioClient {
public:
    // On the audio thread.
    virtual void process(const AudioCycle& cycle) = 0;
    // The audio system has gone away.
    virtual void deviceLost() = 0;

protected:
    ~AudioClient() = default;
};
