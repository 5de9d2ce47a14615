/*
 * Records and reads audio as one vector of floats per channel, and reduces samples to numbers a
 * test can compare. A recording is made by JACK's command line tools running as child processes,
 * which leave a file that the same reader then loads. The measuring functions share no state and
 * each take a single channel as a span.
 */
#include "tests/support/sound.h"

#include "tests/support/files.h"
#include "tests/support/process.h"

#include <algorithm>
#include <complex>
#include <numbers>
#include <sndfile.hh>
#include <stdexcept>

namespace test {

Sound readSound(const std::string& path)
{
    SndfileHandle file(path);
    if (file.error())
        throw std::runtime_error("cannot read " + path + ": " + file.strError());
    // A frame holds one sample for each channel, and `readf` counts frames, so the buffer needs
    // their product.
    std::vector<float> interleaved(file.frames() * file.channels());
    file.readf(interleaved.data(), file.frames());

    Sound sound{double(file.samplerate()), std::vector<std::vector<float>>(file.channels())};
    // With two channels, samples 0, 2, 4 go to the first and 1, 3, 5 to the second.
    for (size_t i = 0; i < interleaved.size(); ++i)
        sound.channels[i % sound.channels.size()].push_back(interleaved[i]);
    return sound;
}

Sound recordJack(const std::vector<std::string>& ports, int seconds)
{
    const std::string path = scratchPath("recording.wav");
    std::vector<std::string> command{"jack_rec", "-f", path, "-b", "24", "-B", "1000000", "-d"};
    // This must directly follow "-d", as its value; the ports come after it.
    command.push_back(std::to_string(seconds));
    // A listing that does not end soon is given up and asked again, so that one that hangs cannot hold
    // the whole wait.
    const auto isListed = [](const std::string& port) {
        return Process({"jack_lsp"}).finish(5).output.find(port) != std::string::npos;
    };
    for (const std::string& port : ports) {
        if (!waitUntil([&] { return isListed(port); }))
            throw std::runtime_error("no JACK port " + port);
        command.push_back(port);
    }
    // A client's ports are listed as soon as it registers them, but JACK connects them only once the client
    // is active, which on a busy machine can come a while later.
    Outcome outcome;
    // Each try runs the whole recording again. Only a refused connection is retried; any other
    // failure ends the wait and shows in the status below.
    const auto connected = [&] {
        outcome = run(command);
        return outcome.output.find("cannot connect") == std::string::npos;
    };
    if (!waitUntil(connected) || outcome.status != 0)
        throw std::runtime_error("cannot record: " + outcome.output);
    return readSound(path);
}

double peak(std::span<const float> samples)
{
    double highest = 0;
    for (const double sample : samples) {
        // `std::max` would keep `highest` when compared with a NaN, and so hide it.
        if (std::isnan(sample))
            return sample;
        highest = std::max(highest, std::abs(sample));
    }
    return highest;
}

double rms(std::span<const float> samples)
{
    double sum = 0;
    for (const double sample : samples)
        sum += sample * sample;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

double pitch(std::span<const float> samples, double sampleRate)
{
    std::vector<double> periods;
    std::optional<double> lastCrossing;
    for (size_t i = 1; i < samples.size(); ++i) {
        const double before = samples[i - 1], after = samples[i];
        if (!(before < 0 && after >= 0))
            continue;
        // Interpolates between the two samples: -1 at 9 and 3 at 10 cross at 10 - 3/4 = 9.25.
        const double crossing = double(i) - after / (after - before);
        if (lastCrossing)
            periods.push_back(crossing - *lastCrossing);
        lastCrossing = crossing;
    }
    // A period takes two crossings.
    if (periods.empty())
        return 0;
    const auto median = periods.begin() + std::ssize(periods) / 2;
    std::nth_element(periods.begin(), median, periods.end());
    return sampleRate / *median;
}

double amplitudeAt(std::span<const float> samples, double sampleRate, double frequency)
{
    constexpr double turn = 2 * std::numbers::pi;
    const double count = double(samples.size());
    std::complex<double> sum;
    for (size_t i = 0; i < samples.size(); ++i) {
        // The window fades both ends to lessen leakage from other frequencies. Its mean is 1, so
        // the result needs no correction for it.
        const double window = 1 - std::cos(turn * double(i) / count);
        sum += window * samples[i] * std::polar(1.0, -turn * frequency * double(i) / sampleRate);
    }
    // A real sinusoid splits evenly between positive and negative frequency, hence the doubling.
    return 2 * std::abs(sum) / count;
}

std::vector<double> onsets(std::span<const float> samples, size_t silence)
{
    std::vector<double> found;
    size_t quiet = silence;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < 0.05) {
            ++quiet;
            continue;
        }
        // Shorter gaps, such as a tone's own zero crossings, start no new sound: with `silence` 3,
        // the samples 0.5, 0, 0, 0.5 give one onset, at 0.
        if (quiet >= silence)
            found.push_back(double(i));
        quiet = 0;
    }
    return found;
}

} // namespace test
