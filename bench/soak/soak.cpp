// A concert's worth of everything at once, on and on: notes from routines, OSC and MIDI to and fro,
// buffers loaded and freed, windows opened and closed, errors raised, and the class library compiled
// again between rounds. Memory, threads, open descriptors and live objects must stay level, and no note may
// be lost.
//
//     bench_soak [SECONDS]    ten minutes unless told otherwise

#include "app/application.h"
#include "app/controller.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/memory/native_object.h"
#include "lang/runtime/post/post.h"
#include "platform/jack_client.h"
#include "platform/unseen_handover.h"
#include "tests/support/files.h"
#include "tests/support/qt_application.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <jack/midiport.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int defaultSeconds = 600;
constexpr int roundSeconds = 20;
// What the first rounds take for good (caches, pools, the first window's fonts) is not a leak.
constexpr int warmUpRounds = 2;
// The heaps grow and shrink in steps of 8 MB, so the peaks of the two halves of the soak are compared,
// and one step between them is no trend.
constexpr long allowedGrowthKilobytes = 10 * 1024;

// Qt's own pool starts a thread, with an eventfd for its event loop, when it is first given work, and
// keeps it while more comes. The pool bounds their number, so these are no leak.
const std::string pooledThread = "Thread (pooled)";
const std::string eventDescriptor = "anon_inode:[eventfd]";

// Takes the MIDI that the language sends, and counts its notes, and the cycles that JACK dropped.
class NoteCounter {
public:
    NoteCounter()
    {
        setProcessCallback<process>(mClient.get(), this);
        jack_set_xrun_callback(mClient.get(), noteXrun, this);
        jack_activate(mClient.get());
    }
    NoteCounter(const NoteCounter&) = delete;
    NoteCounter& operator=(const NoteCounter&) = delete;
    ~NoteCounter() { jack_deactivate(mClient.get()); }

    bool isConnected() const { return mClient != nullptr; }
    long notes() const { return mNotes; }
    long xruns() const { return mXruns; }

private:
    static int process(jack_nframes_t frames, void* self)
    {
        static_cast<NoteCounter*>(self)->count(frames);
        return 0;
    }

    static int noteXrun(void* self)
    {
        ++static_cast<NoteCounter*>(self)->mXruns;
        return 0;
    }

    void count(jack_nframes_t frames)
    {
        const UnseenHandover handover;
        void* in = jack_port_get_buffer(mInput, frames);
        jack_midi_event_t event;
        for (uint32_t i = 0; jack_midi_event_get(&event, in, i) == 0; ++i) {
            const bool isNoteOn = event.size == 3 && (event.buffer[0] & 0xF0) == 0x90 && event.buffer[2] > 0;
            mNotes += isNoteOn ? 1 : 0;
        }
    }

    const OwnedJackClient mClient = connectToJack("soak");
    jack_port_t* const mInput =
        mClient ? jack_port_register(mClient.get(), "notes", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0)
                : nullptr;
    std::atomic<long> mNotes = 0;
    std::atomic<long> mXruns = 0;
};

// One round: everything starts, runs for the round, and stops; then the language writes its counts.
constexpr const char* startRound = R"(
q = IdentityDictionary.new;
[\asked, \started, \oscSent, \oscHeard, \midiSent, \errors, \buffers, \windows].do { |key| q[key] = 0 };
OSCListener('/n_go', { q[\started] = q[\started] + 1 });
OSCListener('/soak', { |message| q[\oscHeard] = q[\oscHeard] + 1 });
SynthDef(\soakBlip, { |freq = 440|
    BusOutTimed.ar(0, Sine.ar(freq) * Envelope.ar(Env.pluck(0.001, 0.05, 0.1), doneAction: 2));
}).send;
f = SoundFile.new;
f.openWrite(p);
f.write(FloatArray.fill(4800, { |i| sin(i * 0.1) }));
f.close;
MIDIClient.open;
m = MIDIOut(MIDIClient.destinations.find { |endpoint| endpoint.device == "soak" });
r = [
    Routine { loop { Synth(\soakBlip, [\freq, 200.rrand(800)]); q[\asked] = q[\asked] + 1; 0.02.wait } }.play,
    Routine { loop {
        var note = 60.rrand(72);
        NetAddr.lang.sendMsg('/soak', q[\oscSent], 0.5, "text");
        q[\oscSent] = q[\oscSent] + 1;
        m.noteOn(0, note, 100);
        q[\midiSent] = q[\midiSent] + 1;
        0.01.wait;
        m.noteOff(0, note, 0);
    } }.play,
    Routine { loop {
        var buffer = Buffer.read(p);
        0.2.wait;
        buffer.free;
        q[\buffers] = q[\buffers] + 1;
        try { nil.soakIsNoMethod } { q[\errors] = q[\errors] + 1 };
        try { Error("raised on purpose").throw } { q[\errors] = q[\errors] + 1 };
    } }.play,
    Routine { loop {
        var window = QZWindow("soak", Rect(0, 0, 200, 100)).front;
        QZSlider(window, Rect(10, 10, 180, 20)).value_(1.0.rand);
        0.25.wait;
        window.close;
        q[\windows] = q[\windows] + 1;
        0.25.wait;
    } }.play(AppClock)
];
)";

constexpr const char* stopRound = "r.do(_.stop)";

// Once the last notes have had time to start.
constexpr const char* reportRound = R"(
File.use(c, "w") { |file| q.keysValuesDo { |key, value| file.write("% %\n".format(key, value)) } };
)";

// The threads by name and the descriptors by what they open, so that a rise shows its cause. Widgets and
// the native objects behind language wrappers are counted exactly, so that a leak of windows, files or
// clocks shows even where the resident memory hides it in its steps.
struct Usage {
    long kilobytes = 0;
    std::multiset<std::string> threads, descriptors;
    size_t widgets = 0, natives = 0;
};

std::string firstLine(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// Inodes tell sockets and pipes apart, which would make every one new: "socket:[4711]" is a socket.
std::string kindOf(const std::string& target)
{
    const size_t colon = target.find(":[");
    const bool isInode = colon != target.npos && target.back() == ']'
                         && std::all_of(target.begin() + colon + 2, target.end() - 1, ::isdigit);
    return isInode ? target.substr(0, colon) : target;
}

Usage usage()
{
    Usage result;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            result.kilobytes = std::stol(line.substr(6));
    }
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        result.threads.insert(firstLine(task.path() / "comm"));
    std::error_code gone;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        result.descriptors.insert(kindOf(std::filesystem::read_symlink(entry.path(), gone).string()));
    }
    result.widgets = size_t(QApplication::allWidgets().size());
    result.natives = NativeObject::all().size();
    return result;
}

// Names in `after` beyond those in `before`.
std::string added(const std::multiset<std::string>& before, const std::multiset<std::string>& after)
{
    std::vector<std::string> extra;
    std::ranges::set_difference(after, before, std::back_inserter(extra));
    std::string text;
    for (const std::string& name : extra)
        text += " " + name;
    return text;
}

void interpret(const std::string& code)
{
    QZVirtualMachine::sharedInstance().setCmdLine(code);
    QZVirtualMachine::sharedInstance().sendMain("interpretCmdLine");
}

void runFor(double seconds)
{
    const double end = test::monotonicSeconds() + seconds;
    while (test::monotonicSeconds() < end) {
        runDeferredOperations();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

std::map<std::string, long> readCounts(const std::string& path)
{
    std::map<std::string, long> counts;
    std::ifstream file(path);
    std::string key;
    for (long value = 0; file >> key >> value;)
        counts[key] = value;
    return counts;
}

// Compiles the library again, and waits until it is ready.
bool recompile()
{
    interpret("thisProcess.recompile");
    runFor(0.1);
    return test::waitUntil([] {
        runDeferredOperations();
        QApplication::processEvents();
        return QZVirtualMachine::sharedInstance().isLibraryCompiled();
    });
}

// The lines of errors that the language posted, with the two after each.
void showErrors(const std::string& postPath)
{
    std::ifstream file(postPath);
    int context = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.find("ERROR") != std::string::npos || line.starts_with(postErrorMarker))
            context = 3;
        if (context > 0) {
            std::printf("  | %s\n", line.c_str());
            --context;
        }
    }
}

// A cycle that JACK drops under load loses the MIDI that it carried, which is the sound server's loss and
// not ours. So the notes that a round with an xrun lost are counted apart.
struct Totals {
    long asked = 0, started = 0, midiSent = 0, midiHeard = 0, midiDropped = 0, xruns = 0;
    long oscSent = 0, oscHeard = 0;
    long buffers = 0, windows = 0, errors = 0;
};

// Plays one round and adds its counts. False, with the reason printed, if the round went wrong.
bool playRound(int round, double seconds, const NoteCounter& counter, const std::string& scratch,
               Totals& totals)
{
    const std::string countsPath = scratch + "/counts";
    const long midiBefore = counter.notes();
    const long xrunsBefore = counter.xruns();
    interpret("p = \"" + scratch + "/soak.wav\"; c = \"" + countsPath + "\";");
    interpret(startRound);
    runFor(seconds);
    interpret(stopRound);
    runFor(1);
    std::filesystem::remove(countsPath);
    interpret(reportRound);
    auto counts = readCounts(countsPath);
    if (counts.empty()) {
        std::printf("round %d reported no counts\n", round);
        return false;
    }
    totals.asked += counts["asked"];
    totals.started += counts["started"];
    totals.midiSent += counts["midiSent"];
    const long midiHeard = counter.notes() - midiBefore;
    const long xruns = counter.xruns() - xrunsBefore;
    totals.midiHeard += midiHeard;
    totals.xruns += xruns;
    if (xruns > 0)
        totals.midiDropped += std::max(0L, counts["midiSent"] - midiHeard);
    totals.oscSent += counts["oscSent"];
    totals.oscHeard += counts["oscHeard"];
    totals.buffers += counts["buffers"];
    totals.windows += counts["windows"];
    totals.errors += counts["errors"];
    if (!recompile()) {
        std::printf("round %d: the class library did not compile again\n", round);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = defaultSeconds;
    if (argc > 1 && std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), seconds).ec != std::errc{}) {
        std::printf("usage: bench_soak [SECONDS]\n");
        return 2;
    }
    const int rounds = std::max(warmUpRounds + 2, seconds / roundSeconds);
    const double roundLength = std::max(5.0, double(seconds) / rounds);

    const NoteCounter counter;
    if (!counter.isConnected()) {
        std::printf("there is no JACK server\n");
        return 1;
    }
    test::qtApplication();
    // What the language posts, errors above all, is kept for a failed soak to show.
    const std::string postPath = test::scratchPath("posted");
    FILE* posted = std::fopen(postPath.c_str(), "w");
    std::setvbuf(posted, nullptr, _IOLBF, 0);
    setPostFile(posted);
    launchApplication({});
    const std::string scratch = test::scratchPath();

    Totals totals;
    std::vector<Usage> samples;
    const double start = test::monotonicSeconds();
    for (int round = 1; round <= rounds; ++round) {
        const Totals before = totals;
        if (!playRound(round, roundLength, counter, scratch, totals)) {
            showErrors(postPath);
            return 1;
        }
        runFor(0.5);
        samples.push_back(usage());
        const long lost = (totals.asked - before.asked) - (totals.started - before.started)
                          + (totals.midiSent - before.midiSent) - (totals.midiHeard - before.midiHeard);
        const Usage& now = samples.back();
        std::printf(
            "round %2d  %6.1f MB  %3zu threads  %3zu descriptors  %3zu widgets  %3zu natives  %ld notes lost"
            "  %ld xruns\n",
            round, double(now.kilobytes) / 1024, now.threads.size(), now.descriptors.size(), now.widgets,
            now.natives, lost, totals.xruns - before.xruns);
        std::fflush(stdout);
    }
    const double elapsed = test::monotonicSeconds() - start;
    QZVirtualMachine::sharedInstance().applicationWillTerminate();
    setPostFile(nullptr);
    std::fclose(posted);

    // Memory by the largest sample of each half after the warm-up; threads and descriptors by the first
    // sample after it and the last.
    const auto middle = samples.begin() + warmUpRounds + (rounds - warmUpRounds) / 2;
    const auto byMemory = [](const Usage& a, const Usage& b) { return a.kilobytes < b.kilobytes; };
    const long growth = std::max_element(middle, samples.end(), byMemory)->kilobytes
                        - std::max_element(samples.begin() + warmUpRounds, middle, byMemory)->kilobytes;
    const Usage& first = samples.at(warmUpRounds);
    const Usage& last = samples.back();
    const bool memoryLevel = growth <= allowedGrowthKilobytes;
    // Beyond the first sample, the last one's count of the name, at most `most`.
    const auto rise = [&](std::multiset<std::string> Usage::*names, const std::string& name, long most) {
        return std::clamp(long((last.*names).count(name)) - long((first.*names).count(name)), 0L, most);
    };
    const long pooled = rise(&Usage::threads, pooledThread, QThreadPool::globalInstance()->maxThreadCount());
    const long pooledEvents = rise(&Usage::descriptors, eventDescriptor, pooled);
    const bool threadsLevel = last.threads.size() - pooled <= first.threads.size();
    const bool descriptorsLevel = last.descriptors.size() - pooledEvents <= first.descriptors.size();
    const bool objectsLevel = last.widgets <= first.widgets && last.natives <= first.natives;
    const bool notesKept =
        totals.started == totals.asked && totals.midiHeard + totals.midiDropped == totals.midiSent;
    const bool oscKept = totals.oscHeard == totals.oscSent;

    const auto verdict = [](bool good) { return good ? "level" : "RISING"; };
    std::printf("soak, %.0f s in %d rounds, each ending in a recompilation\n", elapsed, rounds);
    std::printf("  memory       %+7.1f MB from the first half to the second   %s (at most %+ld MB)\n",
                double(growth) / 1024, verdict(memoryLevel), allowedGrowthKilobytes / 1024);
    std::printf("  threads      %zu, then %zu   %s%s (%ld more in Qt's pool)\n", first.threads.size(),
                last.threads.size(), verdict(threadsLevel), added(first.threads, last.threads).c_str(),
                pooled);
    std::printf("  descriptors  %zu, then %zu   %s%s (%ld more for Qt's pool)\n", first.descriptors.size(),
                last.descriptors.size(), verdict(descriptorsLevel),
                added(first.descriptors, last.descriptors).c_str(), pooledEvents);
    std::printf("  objects      %zu widgets and %zu natives, then %zu and %zu   %s\n", first.widgets,
                first.natives, last.widgets, last.natives, verdict(objectsLevel));
    std::printf("  synths       %ld asked, %ld started\n", totals.asked, totals.started);
    std::printf(
        "  MIDI notes   %ld sent, %ld heard, %ld lost in rounds where JACK dropped cycles (%ld xruns)\n",
        totals.midiSent, totals.midiHeard, totals.midiDropped, totals.xruns);
    std::printf("  OSC          %ld sent, %ld heard\n", totals.oscSent, totals.oscHeard);
    std::printf("  also         %ld buffers loaded and freed, %ld windows, %ld errors raised\n",
                totals.buffers, totals.windows, totals.errors);
    const bool passed =
        memoryLevel && threadsLevel && descriptorsLevel && objectsLevel && notesKept && oscKept;
    std::printf("%s\n", passed ? "passed" : "FAILED");
    if (!passed)
        showErrors(postPath);
    return passed ? 0 : 1;
}
