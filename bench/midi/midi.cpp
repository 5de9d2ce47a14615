// How exactly MIDI keeps time at the sound server's period. A routine sends notes 50 ms apart and 5 ms long
// with a latency to a JACK client of the benchmark's own, which stamps each with the time that JACK's clock
// gives for its frame; then that client plays notes 50 ms apart at exact frames, and the language stamps
// each with `thisThread.seconds`. Frames alone would not tell: after an xrun JACK's clock gives a cycle more
// or less time than its frames at the rate.

#include "platform/jack_client.h"
#include "platform/unseen_handover.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <jack/midiport.h>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

constexpr double goalMilliseconds = 1;
constexpr int numNotes = 100;
constexpr double stepMilliseconds = 50, lengthMilliseconds = 5;

// Hears the language's notes on "timing:in" and plays notes to it from "timing:out".
class TimingClient {
public:
    TimingClient()
    {
        setProcessCallback<process>(mClient.get(), this);
        jack_activate(mClient.get());
    }
    TimingClient(const TimingClient&) = delete;
    TimingClient& operator=(const TimingClient&) = delete;
    ~TimingClient() { jack_deactivate(mClient.get()); }

    bool isConnected() const { return mClient != nullptr; }
    double framesPerMillisecond() const { return jack_get_sample_rate(mClient.get()) / 1000.0; }
    jack_nframes_t period() const { return jack_get_buffer_size(mClient.get()); }
    jack_nframes_t now() const { return jack_frame_time(mClient.get()); }

    // Note-ons and note-offs, in milliseconds on JACK's clock.
    std::pair<std::vector<double>, std::vector<double>> heard()
    {
        const std::lock_guard lock(mMutex);
        return {mOnsets, mEnds};
    }

    // The times on JACK's clock, in milliseconds, of the frames at which the notes were played.
    std::vector<double> played()
    {
        const std::lock_guard lock(mMutex);
        return mPlayed;
    }

    void playNotesFrom(jack_nframes_t first, jack_nframes_t step, int count)
    {
        const std::lock_guard lock(mMutex);
        for (int i = 0; i < count; ++i)
            mToPlay.push_back(first + jack_nframes_t(i) * step);
    }

private:
    static int process(jack_nframes_t frames, void* self)
    {
        static_cast<TimingClient*>(self)->exchange(frames);
        return 0;
    }

    void exchange(jack_nframes_t frames)
    {
        const std::lock_guard lock(mMutex);
        const UnseenHandover handover;
        jack_nframes_t start;
        jack_time_t begin, end;
        float periodMicros;
        if (jack_get_cycle_times(mClient.get(), &start, &begin, &end, &periodMicros) != 0)
            return;
        const auto millisecondsAt = [&](jack_nframes_t frame) {
            return (double(begin) + double(int64_t(end - begin)) * frame / frames) * 1e-3;
        };
        void* in = jack_port_get_buffer(mIn, frames);
        jack_midi_event_t event;
        for (uint32_t i = 0; jack_midi_event_get(&event, in, i) == 0; ++i) {
            const bool isOnset = event.size == 3 && (event.buffer[0] & 0xF0) == 0x90 && event.buffer[2] > 0;
            (isOnset ? mOnsets : mEnds).push_back(millisecondsAt(event.time));
        }
        void* out = jack_port_get_buffer(mOut, frames);
        jack_midi_clear_buffer(out);
        while (!mToPlay.empty() && int32_t(mToPlay.front() - start) < int32_t(frames)) {
            const jack_midi_data_t note[] = {0x90, 60, 100};
            const auto frame = jack_nframes_t(std::max(0, int32_t(mToPlay.front() - start)));
            jack_midi_event_write(out, frame, note, sizeof note);
            mPlayed.push_back(millisecondsAt(frame));
            mToPlay.erase(mToPlay.begin());
        }
    }

    jack_port_t* addPort(const char* name, JackPortFlags direction)
    {
        return mClient ? jack_port_register(mClient.get(), name, JACK_DEFAULT_MIDI_TYPE, direction, 0)
                       : nullptr;
    }

    std::mutex mMutex;
    std::vector<double> mOnsets, mEnds, mPlayed;
    std::vector<jack_nframes_t> mToPlay;
    const OwnedJackClient mClient = connectToJack("timing");
    jack_port_t* const mIn = addPort("in", JackPortIsInput);
    jack_port_t* const mOut = addPort("out", JackPortIsOutput);
};

// Sends the notes, posts "sent", then posts the time of each note that it hears.
constexpr const char* program = R"(
MIDIClient.init;
~out = MIDIOut(MIDIClient.destinations.find { |endpoint| endpoint.device == "timing" }, latency: 0.2);
~times = List.new;
MIDIIn.noteOn = { ~times.add(thisThread.seconds); if (~times.size == 100) { ~times.do(_.postln); "done".postln } };
MIDIIn.connect(MIDIClient.sources.find { |endpoint| endpoint.device == "timing" });
Routine {
    100.do { |i| ~out.noteOn(0, 60, 100); 0.005.wait; ~out.noteOff(0, 60, 0); 0.045.wait };
    1.wait;
    "sent".postln;
}.play;
)";

double worstError(const std::vector<double>& values, double expected)
{
    double worst = 0;
    for (const double value : values)
        worst = std::max(worst, std::abs(value - expected));
    return worst;
}

void report(const char* what, double worst)
{
    std::printf("  %-58s %7.3f ms  %s\n", what, worst, worst <= goalMilliseconds ? "" : "MISSED");
}

} // namespace

int main()
{
    TimingClient timing;
    if (!timing.isConnected()) {
        std::printf("no JACK server\n");
        return 1;
    }
    const double perMillisecond = timing.framesPerMillisecond();
    std::printf("MIDI's timing at a period of %u frames (%.1f ms); the goal is %g ms\n", timing.period(),
                timing.period() / perMillisecond, goalMilliseconds);

    test::Process qzlang({test::binPath("qzlang"), "--wait", "-e", program});
    if (!qzlang.waitForOutput("sent\n")) {
        std::printf("qzlang failed:\n%s", qzlang.output().c_str());
        return 1;
    }
    const auto [onsets, ends] = timing.heard();
    if (onsets.size() != numNotes || ends.size() != numNotes) {
        std::printf("%zu notes began and %zu ended of %d\n", onsets.size(), ends.size(), numNotes);
        return 1;
    }
    std::vector<double> steps, lengths;
    for (size_t i = 0; i < onsets.size(); ++i) {
        lengths.push_back(ends[i] - onsets[i]);
        if (i > 0)
            steps.push_back(onsets[i] - onsets[i - 1]);
    }
    const double stepError = worstError(steps, stepMilliseconds);
    const double lengthError = worstError(lengths, lengthMilliseconds);
    std::printf("out: %d notes 50 ms apart and 5 ms long, with a latency of 0.2 s, by JACK's clock\n",
                numNotes);
    report("worst error of a step", stepError);
    report("worst error of a length", lengthError);

    timing.playNotesFrom(timing.now() + timing.period() * 4,
                         jack_nframes_t(stepMilliseconds * perMillisecond), numNotes);
    const bool heardAll = qzlang.waitForOutput("done\n");
    const std::string output = qzlang.stop().output;
    if (!heardAll) {
        std::printf("the language did not hear every note:\n%s", output.c_str());
        return 1;
    }
    std::istringstream lines(output.substr(output.find("sent\n") + 5));
    std::vector<double> times;
    for (double seconds; lines >> seconds;)
        times.push_back(seconds);
    // Each step against the step between the frames at which the notes were played.
    const std::vector<double> played = timing.played();
    if (played.size() != times.size()) {
        std::printf("%zu notes played and %zu heard\n", played.size(), times.size());
        return 1;
    }
    std::vector<double> heardSteps;
    for (size_t i = 1; i < times.size(); ++i)
        heardSteps.push_back((times[i] - times[i - 1]) * 1000 - (played[i] - played[i - 1]));
    std::printf("in: %d notes 50 ms apart at their frames, by thisThread.seconds\n", numNotes);
    const double heardError = worstError(heardSteps, 0);
    report("worst error of a step", heardError);
    return std::max({stepError, lengthError, heardError}) <= goalMilliseconds ? 0 : 1;
}
