#include "lang/io/speech/utterance.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float fullScale = 32768;

float sampleAt(std::span<const int16_t> samples, double position)
{
    const auto index = size_t(position);
    const float next = index + 1 < samples.size() ? samples[index + 1] : 0;
    return std::lerp(float(samples[index]), next, float(position - double(index))) / fullScale;
}

} // namespace

bool Utterance::mixInto(std::span<float* const> outputs, int frames, double sampleRate)
{
    const Ending end = ending;
    const bool paused = isPaused;
    if (paused && end == Ending::WithText)
        return true;

    const std::vector<size_t>& words = speech.wordStarts;
    size_t limit = speech.samples.size();
    if (paused || end == Ending::Now)
        limit = 0;
    else if (end == Ending::AfterWord && mNumWordsBegun < words.size())
        limit = std::min(limit, words[mNumWordsBegun]);

    for (int i = 0; i < frames && mPosition < double(limit); ++i) {
        const float sample = sampleAt(speech.samples, mPosition);
        for (float* output : outputs)
            output[i] += sample;
        mPosition += speech.sampleRate / sampleRate;
    }
    const double reached = std::min(mPosition, double(limit));
    while (mNumWordsBegun < words.size() && double(words[mNumWordsBegun]) < reached)
        ++mNumWordsBegun;

    const bool goesOn = mPosition < double(limit);
    mIsOver = !goesOn;
    return goesOn;
}
