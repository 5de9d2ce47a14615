// How a test listens: by measuring the samples.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace test {

struct Sound {
    double sampleRate = 0;
    std::vector<std::vector<float>> channels;
};

// Throws if the file cannot be read.
Sound readSound(const std::string& path);

// Records JACK ports ("client:port"), once they exist.
Sound recordJack(const std::vector<std::string>& ports, int seconds);

double peak(std::span<const float> samples);
double rms(std::span<const float> samples);

// The frequency of a plain tone, from the median distance of its rising zero crossings, which a
// dropout on a busy machine does not move. 0 for silence.
double pitch(std::span<const float> samples, double sampleRate);

// The first sample of each sound that follows at least `silence` quiet samples (under 0.05), as sample
// numbers; the start of the samples counts as silence.
std::vector<double> onsets(std::span<const float> samples, size_t silence);

// The amplitude of the sinusoid of that frequency in the samples.
double amplitudeAt(std::span<const float> samples, double sampleRate, double frequency);

} // namespace test
