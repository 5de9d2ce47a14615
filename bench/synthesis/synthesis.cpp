// The processor time of rendering ten seconds at 48 kHz, whole process against whole process.

#include "foundation/numbers/envelope_curve.h"
#include "foundation/numbers/operators.h"
#include "tests/server/support/def_builder.h"
#include "tests/server/support/osc.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/sound.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace {

using namespace test;

constexpr int seconds = 10, runs = 3;
// Keeps the sum of many voices small: 1000 sines of amplitude 1 reach at most 0.5. It is also the
// level that a rendering must exceed to count as sound.
constexpr double gain = 0.0005;

// Spreads the voices over 1000 frequencies, from 100 Hz to about 1468.6 Hz; voice 1000 starts
// again at 100 Hz. The Pure Data patches use the same function, so both sides play the same
// pitches.
float frequencyOf(int voice)
{
    return 100 + float(voice % 1000) * 1.37f;
}

// Other load on the machine tends to add time, so the least of the runs is the least disturbed
// one. Any output counts as a failure, even with status 0, so commands have to be set to run
// quietly.
double leastCpuSeconds(const std::vector<std::string>& command)
{
    double least = 1e9;
    for (int i = 0; i < runs; ++i) {
        const Outcome outcome = run(command);
        if (outcome.status != 0 || !outcome.output.empty())
            throw std::runtime_error(command[0] + " failed: " + outcome.output);
        least = std::min(least, outcome.cpuSeconds);
    }
    return least;
}

Signal frequency(DefBuilder& def)
{
    return def.unit("Param", kControlRate, {}, 1, def.control("freq", {440}));
}

Signal quiet(DefBuilder& def, Signal signal)
{
    return def.unit("BinaryOp", kAudioRate, {signal, gain}, 1, int(BinaryOp::mul));
}

DefBuilder sineVoice()
{
    // The name has to match the one that Score::newVoice asks for, as does the control "freq".
    DefBuilder def("voice");
    def.unit("BusOut", kAudioRate, {0, quiet(def, def.unit("Sine", kAudioRate, {frequency(def), 0}))}, 0);
    return def;
}

// A sine under an envelope that rises in 5 ms and falls for longer than the rendering lasts, along a
// line or a curve.
DefBuilder envelopedVoice(EnvelopeCurve fall, double curvature)
{
    DefBuilder def("voice");
    const double rise = int(EnvelopeCurve::linear);
    const Signal level =
        def.unit("Envelope", kAudioRate,
                 {1, 0, 0, 2, -1, 0, 1, 0.005, rise, 0, 0, 2.0 * seconds, double(int(fall)), curvature});
    const Signal tone = def.unit("Sine", kAudioRate, {frequency(def), 0});
    def.unit("BusOut", kAudioRate,
             {0, quiet(def, def.unit("BinaryOp", kAudioRate, {tone, level}, 1, int(BinaryOp::mul)))}, 0);
    return def;
}

DefBuilder filteredVoice()
{
    DefBuilder def("voice");
    const Signal saw = def.unit("Saw", kAudioRate, {frequency(def)});
    const Signal filtered = def.unit("LowPass", kAudioRate, {saw, 2000, 0.7071});
    const Signal both = def.unit("Pan", kAudioRate, {quiet(def, filtered), 0.3}, 2);
    def.unit("BusOut", kAudioRate, {0, both[0], both[1]}, 0);
    return def;
}

// Builds a score in memory as a run of records, each a 32-bit size followed by an OSC bundle. The
// definition goes in first, at time 0, ahead of the notes that use it.
class Score {
public:
    explicit Score(const DefBuilder& def) { add(0, {message("/d_recv", {Blob{def.bytes()}})}); }

    // Records are appended in the order of the calls and not sorted, so callers add them with
    // times that never decrease.
    void add(double time, const std::vector<std::string>& messages)
    {
        const std::string packet = bundle(oscTime(time), messages);
        mRecords += int32Bytes(int32_t(packet.size())) + packet;
    }

    static std::string newVoice(int voice)
    {
        // Node numbers start at 1, one above the voice's index; shortNotes relies on this when it
        // frees a note.
        return message("/s_new", {"voice", voice + 1, 0, 0, "freq", frequencyOf(voice)});
    }

    double render()
    {
        const std::string commands = scratchPath("score"), sound = scratchPath("score.wav");
        // Carries the score to its full length: with held voices, every other bundle is at time 0.
        // It is appended to the records, so a score is meant to be rendered once.
        add(seconds, {message("/status")});
        writeFile(commands, mRecords);
        const double time =
            leastCpuSeconds({binPath("quzari_synth"), "-v", "-1", "-D", "0", "-n", "16384", "-m", "65536",
                             "-o", "2", "-N", commands, "_", sound, "48000", "WAV", "float"});
        // Written as a negated comparison so that a level that is not a number fails too. One sine
        // at this gain, with an rms of about 0.00035, would not pass; the sum of a hundred does.
        if (!(rms(readSound(sound).channels[0]) > gain))
            throw std::runtime_error("the rendering is silent");
        return time;
    }

private:
    std::string mRecords;
};

double heldVoices(const DefBuilder& def, int voices)
{
    Score score(def);
    for (int voice = 0; voice < voices; ++voice)
        score.add(0, {Score::newVoice(voice)});
    return score.render();
}

// Each bundle starts a note and frees the one that began 0.1 s earlier.
double shortNotes(int notes)
{
    // The number of notes that sound at once: 100,000 / 10 / 10 = 1000, the same load as the 1000
    // held sines they are compared with.
    const int overlap = notes / seconds / 10;
    Score score(sineVoice());
    for (int note = 0; note < notes; ++note) {
        std::vector<std::string> messages{Score::newVoice(note)};
        // Note 1000, at 0.1 s, frees node 1000 - 1000 + 1 = 1, which is note 0. Until then nothing
        // is old enough to free.
        if (note >= overlap)
            messages.push_back(message("/n_free", {note - overlap + 1}));
        score.add(double(note) * seconds / notes, messages);
    }
    return score.render();
}

// A Pure Data patch that computes for as long, and quits.
class Patch {
public:
    Patch()
    {
        const int start = add("loadbang");
        // The backslash keeps the semicolon inside the message; a bare one would end the record in
        // the patch file.
        connect(start, add("\\; pd dsp 1", "msg"));
        connect(chain(start, "delay " + std::to_string(seconds * 1000)), add("\\; pd quit", "msg"));
        mOutput = add("dac~");
    }

    // Pure Data numbers objects by their order in the file, and connections refer to those
    // numbers. Every object therefore has to be added here, where the count keeps step and the
    // number is returned.
    int add(const std::string& text, const char* kind = "obj")
    {
        mObjects << "#X " << kind << " 0 0 " << text << ";\n";
        return mCount++;
    }

    int chain(int from, const std::string& text)
    {
        const int to = add(text);
        connect(from, to);
        return to;
    }

    void output(int from, int channel) { connect(from, mOutput, channel); }

    double render()
    {
        const std::string path = scratchPath("patch.pd");
        // Connections name objects that must already exist, so they are gathered in a stream of
        // their own and written last.
        writeFile(path, "#N canvas 0 0 400 300 10;\n" + mObjects.str() + mConnections.str());
        return leastCpuSeconds(
            {"pd", "-batch", "-nogui", "-noprefs", "-nrt", "-nosound", "-nomidi", "-r", "48000", path});
    }

private:
    void connect(int from, int to, int inlet = 0)
    {
        mConnections << "#X connect " << from << " 0 " << to << ' ' << inlet << ";\n";
    }

    std::ostringstream mObjects, mConnections;
    int mCount = 0, mOutput;
};

double sinesInPureData(int voices)
{
    Patch patch;
    for (int voice = 0; voice < voices; ++voice)
        patch.output(patch.chain(patch.add("osc~ " + std::to_string(frequencyOf(voice))), "*~ 0.0005"), 0);
    return patch.render();
}

double filteredInPureData(int voices)
{
    Patch patch;
    for (int voice = 0; voice < voices; ++voice) {
        const int saw = patch.add("phasor~ " + std::to_string(frequencyOf(voice)));
        // Filter first, then gain, in the same order as in filteredVoice. The two fixed gains that
        // follow take the place of its Pan unit and feed the two channels.
        const int scaled =
            patch.chain(patch.chain(saw, "biquad~ 1.633 -0.6906 0.0144 0.0288 0.0144"), "*~ 0.0005");
        patch.output(patch.chain(scaled, "*~ 0.52"), 0);
        patch.output(patch.chain(scaled, "*~ 0.85"), 1);
    }
    return patch.render();
}

// The ratio is the first time over the second, so a figure at or below the goal meets it. The
// second time can also be another measurement of the same synthesizer.
void report(const char* work, double ours, const char* against, double theirs, double goal)
{
    std::printf("%-22s %6.3f s   %-22s %6.3f s   ratio %.2f   goal %g\n", work, ours, against, theirs,
                ours / theirs, goal);
}

} // namespace

int main()
{
    // Kept as the yardstick for three later lines. If cost grew exactly with the number of voices,
    // 100 sines would take a tenth of it and 10,000 ten times as much, both a ratio of 1.
    const double thousand = heldVoices(sineVoice(), 1000);
    report("1000 sines", thousand, "Pure Data", sinesInPureData(1000), 0.5);
    report("500 filtered saws", heldVoices(filteredVoice(), 500), "Pure Data", filteredInPureData(500), 0.5);
    report("100,000 short notes", shortNotes(100'000), "1000 sines", thousand, 1.5);
    report("100 sines", heldVoices(sineVoice(), 100), "a tenth of 1000", thousand / 10, 1.5);
    report("10,000 sines", heldVoices(sineVoice(), 10'000), "ten times 1000", thousand * 10, 1.5);
    report("500 curved envelopes", heldVoices(envelopedVoice(EnvelopeCurve::curvature, -5), 500),
           "500 linear ones", heldVoices(envelopedVoice(EnvelopeCurve::linear, 0), 500), 1.5);
}
