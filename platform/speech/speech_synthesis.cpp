/*
 * Renders text to samples with espeak-ng, whose voice, parameters and callback belong to the whole
 * process. `renderSpeech` therefore holds the one synthesizer's mutex from choosing the settings
 * to the end of the synthesis. Meanwhile the library calls `collect` with piece after piece, which
 * gathers samples and word starts in a `Rendering` and can end the work early.
 */
#include "platform/speech/speech_synthesis.h"

#include "foundation/memory/lasting.h"
#include "foundation/numbers/numeric.h"

#include <algorithm>
#include <espeak-ng/speak_lib.h>
#include <mutex>

namespace {

constexpr const char* kDefaultVoice = "en";
// About three hours.
constexpr size_t kMaxSamples = size_t(1) << 28;

struct Rendering {
    RenderedSpeech speech;
    const std::function<bool()>& isWanted;
};

// Answers 1 to end the rendering.
int collect(short* samples, int numSamples, espeak_EVENT* events)
{
    auto& [speech, isWanted] = *static_cast<Rendering*>(events->user_data);
    // The library passes null when it has no more samples, though events may still come with the
    // call.
    if (samples)
        speech.samples.insert(speech.samples.end(), samples, samples + numSamples);
    for (; events->type != espeakEVENT_LIST_TERMINATED; ++events) {
        // Positions come in milliseconds: at 22050 samples a second, 500 becomes sample 11025.
        if (events->type == espeakEVENT_WORD)
            speech.wordStarts.push_back(size_t(events->audio_position) * speech.sampleRate / 1000);
    }
    // Tested after the piece is added, so the result may exceed the maximum by part of a piece.
    return !isWanted() || speech.samples.size() > kMaxSamples;
}

struct Synthesizer {
    Synthesizer()
    {
        if (sampleRate <= 0)
            return;
        espeak_SetSynthCallback(collect);
        // A voice's place in this list gives its number, and the identifiers are copied because
        // the list is the library's.
        for (const espeak_VOICE** voice = espeak_ListVoices(nullptr); voice && *voice; ++voice)
            voices.emplace_back((*voice)->identifier);
    }

    // As a member initializer this runs before the constructor's body, which relies on it. A
    // failed start gives a negative number, leaving `voices` empty.
    const int sampleRate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    std::vector<std::string> voices;
    std::mutex mutex;
};

void setParameter(espeak_PARAMETER parameter, double value, int lowest, int highest)
{
    espeak_SetParameter(parameter, std::max(lowest, toInt32(qz_clip(value, lowest, highest))), 0);
}

bool applySettings(const Synthesizer& synthesizer, const VoiceSettings& settings)
{
    // Voice 1 is the first entry. A number beyond the list makes `at` throw std::out_of_range.
    const char* voice =
        settings.voice > 0 ? synthesizer.voices.at(settings.voice - 1).c_str() : kDefaultVoice;
    if (espeak_SetVoiceByName(voice) != EE_OK)
        return false;
    setParameter(espeakRATE, settings.rate, espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
    setParameter(espeakPITCH, settings.pitch, 0, 100);
    setParameter(espeakRANGE, settings.modulation, 0, 100);
    setParameter(espeakVOLUME, settings.volume * 100, 0, 100);
    return true;
}

} // namespace

int numSpeechVoices()
{
    return int(lasting<Synthesizer>().voices.size());
}

std::optional<RenderedSpeech> renderSpeech(std::string text, const VoiceSettings& settings,
                                           const std::function<bool()>& isWanted)
{
    Synthesizer& synthesizer = lasting<Synthesizer>();
    const std::lock_guard lock(synthesizer.mutex);
    if (synthesizer.voices.empty() || !applySettings(synthesizer, settings))
        return std::nullopt;

    // The synthesizer would take some control characters for commands.
    std::ranges::replace_if(
        text, [](unsigned char c) { return c < ' ' && c != '\n'; }, ' ');
    Rendering rendering{{.sampleRate = synthesizer.sampleRate}, isWanted};
    // The size counts the terminating zero. In synchronous mode the callbacks have finished when
    // this returns, so `rendering` can be a local.
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &rendering);
    std::ranges::sort(rendering.speech.wordStarts);
    return std::move(rendering.speech);
}
