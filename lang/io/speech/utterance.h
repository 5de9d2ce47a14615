// One text on its way to the loudspeaker. The language steers it and the audio thread plays it; neither
// waits for the other.
#pragma once

#include "platform/speech/speech_synthesis.h"

#include <atomic>
#include <span>

class Utterance {
public:
    enum class Ending { WithText, AfterWord, Now };

    Utterance(int channel, std::string text, const VoiceSettings& settings)
        : channel(channel), text(std::move(text)), settings(settings)
    {
    }

    const int channel;
    const std::string text;
    const VoiceSettings settings;
    RenderedSpeech speech; // written before it is played

    // Any thread.
    std::atomic<bool> isPaused = false;
    std::atomic<Ending> ending = Ending::WithText;
    size_t numWordsBegun() const { return mNumWordsBegun; }
    bool isOver() const { return mIsOver; }

    // The audio thread's. Adds the next frames to every output. False when it is over, after which the
    // caller must not touch it.
    bool mixInto(std::span<float* const> outputs, int frames, double sampleRate);

private:
    double mPosition = 0; // in samples of the speech
    std::atomic<size_t> mNumWordsBegun = 0;
    std::atomic<bool> mIsOver = false;
};
