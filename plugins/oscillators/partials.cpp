/*
 * Builds one cycle in a temporary vector and then writes it to the buffer, either as plain samples
 * or as wavetable pairs. `sumOfPartials` consumes the message to its end, one amplitude for each
 * harmonic from the first up, so 1, 0, 0.5 sounds harmonics 1 and 3. An empty message gives
 * silence.
 */
#include "plugins/oscillators/partials.h"

#include "server/plugin_api/shared_formulas.h"

#include <numbers>
#include <vector>

namespace units {
namespace {

std::vector<float> sumOfPartials(int length, qz_msg_iter& amplitudes)
{
    std::vector<float> cycle(length);
    for (int harmonic = 1; amplitudes.remain(); ++harmonic) {
        const double amplitude = amplitudes.getf();
        const double step = 2 * std::numbers::pi * harmonic / length;
        for (int i = 0; i < length; ++i)
            cycle[i] += float(amplitude * std::sin(step * i));
    }
    return cycle;
}

} // namespace

void generateHarmonics(server::World*, server::SndBuf* buffer, qz_msg_iter* amplitudes)
{
    if (!buffer->data)
        return;
    const std::vector<float> cycle = sumOfPartials(buffer->frames, *amplitudes);
    // Samples are interleaved, so the division yields the frame: in stereo, samples 6 and 7 both
    // take `cycle[3]`.
    for (int i = 0; i < buffer->samples; ++i)
        buffer->data[i] = cycle[i / buffer->channels];
}

void generateWavetable(server::World*, server::SndBuf* buffer, qz_msg_iter* amplitudes)
{
    if (!buffer->data || buffer->samples < 2)
        return;
    // A buffer of 1024 samples holds a cycle of 512 values.
    const std::vector<float> cycle = sumOfPartials(buffer->samples / 2, *amplitudes);
    SignalAsWavetable(cycle.data(), buffer->data, std::ssize(cycle));
}

} // namespace units
