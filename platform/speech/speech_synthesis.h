// Text to samples, by espeak-ng. A process has one synthesizer, started at first use, so renderings take
// turns; it renders far faster than it speaks. Any thread that may block may call these.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A value outside its range is clipped.
struct VoiceSettings {
    int voice = 0;          // from 1; 0 is the default voice
    double rate = 175;      // words a minute, 80 to 450
    double pitch = 50;      // 0 to 100
    double modulation = 50; // 0 to 100
    double volume = 1;      // 0 to 1
};

struct RenderedSpeech {
    int sampleRate = 1;
    std::vector<int16_t> samples;
    std::vector<size_t> wordStarts; // in samples, rising
};

int numSpeechVoices();

// The text is plain UTF-8: markup and phonemes are read out as they stand. The rendering is cut short
// once `isWanted` is false. Nothing when the synthesizer cannot start.
std::optional<RenderedSpeech> renderSpeech(std::string text, const VoiceSettings& settings,
                                           const std::function<bool()>& isWanted);
