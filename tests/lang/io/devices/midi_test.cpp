// MIDI against a client of the JACK server.

#include "lang/io/midi/midi_sender.h"
#include "lang/runtime/clocks/time_base.h"
#include "platform/host_clock.h"
#include "platform/jack_client.h"
#include "platform/midi/midi_system.h"
#include "platform/stable_id.h"
#include "platform/unseen_handover.h"
#include "tests/lang/io/devices/device_fixture.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/sound.h"

#include <atomic>
#include <cstdio>
#include <jack/midiport.h>
#include <sstream>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Bytes = std::vector<uint8_t>;

// Where a cycle lies on JACK's clock. After an xrun JACK may begin it again at the late cycle's start and
// keep the end that it foresaw, even one before the start; the cycle then counts as its nominal length.
struct Cycle {
    jack_nframes_t first, frames;
    jack_time_t begin, end;

    static Cycle now(jack_client_t* client, jack_nframes_t frames)
    {
        Cycle cycle{.first = 0, .frames = frames, .begin = 0, .end = 0};
        float periodMicros;
        jack_get_cycle_times(client, &cycle.first, &cycle.begin, &cycle.end, &periodMicros);
        return cycle;
    }

    double microsOf(jack_nframes_t frame) const
    {
        const double span = end > begin ? double(end - begin) : frames * 1e6 / 48000;
        return double(begin) + double(int32_t(frame - first)) * span / frames;
    }

    bool operator==(const Cycle&) const = default;

    // Whether JACK's clock goes on from `previous` without a jump: no cycle skipped or begun again.
    bool follows(const Cycle& previous) const
    {
        return first == previous.first + previous.frames && begin == previous.end && end > begin;
    }
};

// The wait of a test for what a Keyboard heard.
constexpr auto waitPatiently = [](auto condition) { return test::waitUntil(condition); };

// A device with the source "keyboard:keys" and the destination "keyboard:lights", which stamps what it
// hears with its frame and the time that JACK's clock gives for it, and plays each packet at the frame that
// it is given. It may also answer each packet at once, at its own frame.
//
// After a hold-up JACK runs cycles back to back and does not wait for the keyboard: the port that plays to
// it may be writing its next cycle while the keyboard still reads the last one, and the reading then holds
// some of each. When the server began another cycle while the keyboard read, the reading may be torn.
class Keyboard {
public:
    struct Heard {
        Bytes bytes;
        jack_nframes_t frame;
        double micros; // on JACK's clock
        bool mayBeTorn = false;
    };

    Keyboard()
    {
        setProcessCallback<process>(mClient.get(), this);
        jack_activate(mClient.get());
    }
    ~Keyboard() { jack_deactivate(mClient.get()); }

    // At once, or at that frame.
    void play(const Bytes& packet, std::optional<jack_nframes_t> frame = {})
    {
        const std::lock_guard lock(mMutex);
        mToPlay.push_back({packet, frame.value_or(0)});
        mIsTimed.push_back(frame.has_value());
    }

    void echo()
    {
        const std::lock_guard lock(mMutex);
        mEchoes = true;
    }

    jack_nframes_t now() const { return jack_frame_time(mClient.get()); }
    bool connect(const char* from, const char* to) const
    {
        return jack_connect(mClient.get(), from, to) == 0;
    }

    // What was heard but `noise`, once there are at least `count` such messages, or nothing after the
    // wait's patience. A copy of what was heard holds the lock that the callback takes, and a callback
    // held up loses what its cycle carried, so the wait copies only when more has come.
    template <class Wait>
    std::vector<Bytes> awaitHeard(size_t count, const Bytes& noise, Wait wait)
    {
        std::vector<Bytes> bytes;
        size_t seen = 0;
        const bool enough = wait([&] {
            const size_t heardSoFar = heardCount();
            if (heardSoFar == std::exchange(seen, heardSoFar))
                return false;
            bytes = heard();
            std::erase(bytes, noise);
            return bytes.size() >= count;
        });
        return enough ? bytes : std::vector<Bytes>{};
    }

    std::vector<Bytes> heard()
    {
        std::vector<Bytes> bytes;
        for (Heard& heard : heardWithTimes())
            bytes.push_back(std::move(heard.bytes));
        return bytes;
    }

    std::vector<Heard> heardWithTimes()
    {
        const std::lock_guard lock(mMutex);
        return mHeard;
    }

    // The times on JACK's clock of the frames at which timed packets were played.
    std::vector<double> playedTimes()
    {
        const std::lock_guard lock(mMutex);
        return mPlayedMicros;
    }

    void forget()
    {
        const std::lock_guard lock(mMutex);
        mHeard.clear();
        mLastReading = 0;
        mPlayedMicros.clear();
        mHeardCount = 0;
    }

    // How often JACK's clock has jumped, as a busy machine makes it now and then.
    size_t jumps() const { return mJumps.load(std::memory_order_acquire); }

    // Without the lock: a test that polls must not hold up the process callback, or JACK skips the
    // keyboard in a cycle and what that cycle carried is lost.
    size_t heardCount() const { return mHeardCount.load(std::memory_order_acquire); }

private:
    static int process(jack_nframes_t frames, void* self)
    {
        static_cast<Keyboard*>(self)->exchange(frames);
        return 0;
    }

    void exchange(jack_nframes_t frames)
    {
        const std::lock_guard lock(mMutex);
        const Cycle cycle = Cycle::now(mClient.get(), frames);
        if (mLastCycle && !cycle.follows(*mLastCycle))
            mJumps.fetch_add(1, std::memory_order_release);
        // The last callback ran late, into this cycle.
        if (mLastCycle == cycle)
            markMayBeTorn(mLastReading);
        mLastCycle = cycle;
        const jack_nframes_t start = cycle.first;
        std::vector<Heard> heard;
        bool mayBeTorn = false;
        {
            // JACK orders the clients of a cycle, and so their use of the port buffers, by its own means.
            const UnseenHandover handover;
            void* in = jack_port_get_buffer(mLights, frames);
            jack_midi_event_t event;
            for (uint32_t i = 0; jack_midi_event_get(&event, in, i) == 0; ++i)
                heard.push_back({{event.buffer, event.buffer + event.size},
                                 start + event.time,
                                 cycle.microsOf(start + event.time)});
            mayBeTorn = Cycle::now(mClient.get(), frames) != cycle;
            void* out = jack_port_get_buffer(mKeys, frames);
            jack_midi_clear_buffer(out);
            for (size_t i = 0; i < mToPlay.size();) {
                const auto ahead = int32_t(mToPlay[i].frame - start);
                if (mIsTimed[i] && ahead >= int32_t(frames)) {
                    ++i;
                    continue;
                }
                const Bytes& packet = mToPlay[i].bytes;
                const jack_nframes_t frame = mIsTimed[i] ? std::max(ahead, 0) : 0;
                jack_midi_event_write(out, frame, packet.data(), packet.size());
                if (mIsTimed[i])
                    mPlayedMicros.push_back(cycle.microsOf(start + frame));
                mToPlay.erase(mToPlay.begin() + std::ptrdiff_t(i));
                mIsTimed.erase(mIsTimed.begin() + std::ptrdiff_t(i));
            }
            for (size_t i = 0; mEchoes && i < heard.size(); ++i)
                jack_midi_event_write(out, heard[i].frame - start, heard[i].bytes.data(),
                                      heard[i].bytes.size());
        }
        mLastReading = mHeard.size();
        std::ranges::move(heard, std::back_inserter(mHeard));
        if (mayBeTorn)
            markMayBeTorn(mLastReading);
        mHeardCount.store(mHeard.size(), std::memory_order_release);
    }

    void markMayBeTorn(size_t from)
    {
        for (size_t i = from; i < mHeard.size(); ++i)
            mHeard[i].mayBeTorn = true;
    }

    jack_port_t* addPort(const char* name, JackPortFlags direction)
    {
        return jack_port_register(mClient.get(), name, JACK_DEFAULT_MIDI_TYPE, direction, 0);
    }

    std::mutex mMutex;
    std::vector<Heard> mToPlay, mHeard; // in order of frames, as JACK asks
    size_t mLastReading = 0;            // where the last callback's reading begins in mHeard
    std::vector<bool> mIsTimed;
    std::vector<double> mPlayedMicros;
    std::optional<Cycle> mLastCycle;
    std::atomic<size_t> mHeardCount = 0, mJumps = 0;
    bool mEchoes = false;
    const OwnedJackClient mClient = connectToJack("keyboard");
    jack_port_t* const mKeys = addPort("keys", JackPortIsOutput);
    jack_port_t* const mLights = addPort("lights", JackPortIsInput);
};

// The ports of the JACK server, by name.
std::vector<std::string> jackPorts()
{
    std::istringstream listed(test::run({"jack_lsp"}).output);
    std::vector<std::string> ports;
    for (std::string line; std::getline(listed, line);)
        ports.push_back(line);
    return ports;
}

// The numbers in the text of an Array.
std::vector<double> numbersIn(const std::string& text)
{
    std::vector<double> numbers;
    std::istringstream list(text.substr(text.find('[') + 1));
    for (double number; list >> number; list.ignore(1))
        numbers.push_back(number);
    return numbers;
}

testing::AssertionResult allWithin(const std::vector<double>& errors, size_t count, double bound)
{
    std::ostringstream list;
    for (const double error : errors)
        list << ' ' << error;
    if (errors.size() == count && std::ranges::all_of(errors, [&](double e) { return std::abs(e) < bound; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << errors.size() << " of " << count << ", off by" << list.str();
}

// A busy machine makes JACK skip or begin again a cycle now and then, and no message can keep its frame
// across the jump of JACK's clock; a client that JACK skips, the keyboard or the program's own input,
// never sees what that cycle carried. A measurement during which the keyboard saw the clock jump, or that
// came back empty because something it waited for never came, is made again, twice at most.
template <class Measure>
auto steadily(Keyboard& keyboard, Measure measure)
{
    for (int attempt = 1;; ++attempt) {
        keyboard.forget();
        const size_t jumps = keyboard.jumps();
        auto result = measure();
        if ((keyboard.jumps() == jumps && !result.empty()) || attempt == 3)
            return result;
    }
}

// Long enough for what a measurement plays, a second or so, to have come.
constexpr double measuredSeconds = 5;

class Midi : public DeviceTest {
protected:
    // A new connection takes a cycle or two to carry anything.
    void connectInput()
    {
        ask("MIDIIn.connectAll; ~ready = false; MIDIIn.touch = { ~ready = true }");
        ASSERT_TRUE(runUntil([&] {
            keyboard->play({0xD0, 0});
            return ask("~ready") == "true";
        }));
    }

    void openOutput() { ask("~out = MIDIOut(MIDIClient.destinations.first)"); }

    bool hears(size_t count, double seconds = test::patienceSeconds)
    {
        return runUntil([&] { return keyboard->heardCount() >= count; }, seconds);
    }

    // A time of the language, its thisThread.seconds, on JACK's clock.
    static std::vector<double> jackMicrosOf(const std::string& languageTimes)
    {
        std::vector<double> times = numbersIn(ask(languageTimes));
        const double offset = double(measureHostMinusJackNanos()) * 1e-3;
        for (double& time : times)
            time = (double(gHostStartNanos) + time * 1e9) * 1e-3 - offset;
        return times;
    }

    std::optional<Keyboard> keyboard{std::in_place};
};

} // namespace

TEST_F(Midi, ListsEndpointsAndChecksArguments)
{
    EXPECT_EQ(ask("MIDIClient.prList[4]"), ask("[\"lights\"]"));
    ask("MIDIClient.init(0, 40); ~source = MIDIClient.sources.first; ~sink = MIDIClient.destinations.first");
    expectAnswers({
        {"MIDIIn.connect(~source); MIDIOut(~sink, 15).clock; 0", "0"},
        {"(MIDIClient.sources ++ MIDIClient.destinations).join(\"|\")", "keyboard: keys|keyboard: lights"},
        {"MIDIIn.connect(~source, 1)", "5004"},
        {"MIDIIn.connect(~sink)", "5000"},
        {"MIDIOut(~sink, 16).clock", "5004"},
        {"MIDIOut(~source).clock", "5000"},
        {"MIDIOut(~sink).send(4, 144, 0)", "5004"},
        {"MIDIOut(~sink).noteOn(0, nil)", "5002"},
        {"MIDIOut(~sink).sysex([1])", "5002"},
        {"MIDIOut(~sink).prSysex(\\nowhere, Int8Array[-16, -9])", "5000"},
        {"MIDIOut(~sink).sysex(Int8Array.newClear(16001))", "5000"},
    });
}

TEST_F(Midi, DeliversMessagesUntilAnActionDisposesOfTheClient)
{
    connectInput();
    ask(R"(~log = List.new; ~id = MIDIClient.sources.first.id;
           MIDIIn.noteOn = { |source ... values| ~log.add([source == ~id] ++ values) };
           MIDIIn.sysex = { |source, bytes| ~log.add(bytes.asArray); MIDIClient.dispose })");
    keyboard->play({0x92, 60, 100, 62, 90});
    keyboard->play({0xF0, 1, 2, 0xF7});
    keyboard->play({0x92, 64, 80});
    EXPECT_TRUE(becomes("MIDIClient.isOpen", "false"));
    EXPECT_EQ(ask("~log.asArray"), "[[true, 2, 60, 100], [true, 2, 62, 90], [-16, 1, 2, -9]]");
}

TEST_F(Midi, SendsInOrderOfTime)
{
    openOutput();
    // A new connection carries nothing for a cycle or two, so a message of no meaning goes first.
    const Bytes nothing{0xF0, 0x7D, 0xF7};
    ASSERT_TRUE(runUntil([&] {
        ask("~out.sysex(Int8Array[-16, 125, -9])");
        return keyboard->heardCount() != 0;
    }));
    ask("~out.latency_(0).clock; ~out.latency_(1).program(17, 5); ~out.latency_(-1).noteOn(2, 60, 256 + 9)");
    EXPECT_THAT(keyboard->awaitHeard(3, nothing, [](auto condition) { return runUntil(condition); }),
                ElementsAre(Bytes{0xF8}, Bytes{0x92, 60, 9}, Bytes{0xC1, 5}));
}

// At a period of 1024 frames a message that waits for the next period is up to 21 ms late. The frames are
// not enough to tell: JACK's clock may give a cycle more or less time than its frames at the rate.
TEST_F(Midi, SendsEachMessageAtTheFrameOfItsTime)
{
    constexpr size_t count = 40;
    ask("~out = MIDIOut(MIDIClient.destinations.first, latency: 0.5)");
    const std::vector<double> lateness = steadily(*keyboard, [&] {
        ask(R"(~times = List.new;
               Routine { 20.do { |i|
                   ~times.add(thisThread.seconds + 0.5); ~out.noteOn(0, 60 + i); 0.005.wait;
                   ~times.add(thisThread.seconds + 0.5); ~out.noteOff(0, 60 + i); 0.045.wait } }.play)");
        std::vector<double> late;
        if (!hears(count, measuredSeconds))
            return late;
        const std::vector<Keyboard::Heard> heard = keyboard->heardWithTimes();
        const std::vector<double> times = jackMicrosOf("~times.asArray");
        for (size_t i = 0; i < count; ++i)
            late.push_back((heard[i].micros - times[i]) * 1e-3);
        return late;
    });
    EXPECT_TRUE(allWithin(lateness, count, 1)) << "ms";
}

// Another program connects to the client's ports by itself.
TEST_F(Midi, HasItsPortsFromInit)
{
    ask("MIDIClient.init(2, 2); ~log = List.new; MIDIIn.noteOn = { |source, channel, note| ~log.add([source, note]) }");
    EXPECT_THAT(jackPorts(), testing::IsSupersetOf({"Quzari MIDI in:in0", "Quzari MIDI in:in1",
                                                    "Quzari MIDI out:out0", "Quzari MIDI out:out1"}));
    ASSERT_TRUE(keyboard->connect("keyboard:keys", "Quzari MIDI in:in1"));
    ASSERT_TRUE(keyboard->connect("Quzari MIDI out:out1", "keyboard:lights"));
    ASSERT_TRUE(runUntil([&] {
        keyboard->play({0x90, 61, 1});
        return ask("~log.size") != "0";
    }));
    EXPECT_EQ(ask("~log.first"), "[" + std::to_string(stableId("keyboard:keys")) + ", 61]");
    ask("MIDIOut(MIDIClient.destinations.first, 1).clock");
    ASSERT_TRUE(hears(1));
    EXPECT_THAT(keyboard->heard(), ElementsAre(Bytes{0xF8}));
}

// The client that a new one replaces may still be sending, and JACK would give the new one another name.
TEST_F(Midi, KeepsTheNamesOfItsPortsWhenMadeAgain)
{
    openOutput();
    EXPECT_EQ(
        ask("3.do { ~out.sysex(Int8Array.newClear(16000).put(0, -16).put(15999, -9)) }; MIDIClient.init(2, 2); 1"),
        "1")
        << posted();
    EXPECT_THAT(jackPorts(), testing::IsSupersetOf({"Quzari MIDI in:in0", "Quzari MIDI in:in1",
                                                    "Quzari MIDI out:out0", "Quzari MIDI out:out1"}));
}

// A JACK server has room for a fixed number of ports: another client takes all but three of them.
TEST_F(Midi, KeepsThePortsMadeBeforeOneThatIsRefused)
{
    const OwnedJackClient filler = connectToJack("filler");
    std::vector<jack_port_t*> taken;
    while (jack_port_t* port = jack_port_register(filler.get(), std::to_string(taken.size()).c_str(),
                                                  JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0))
        taken.push_back(port);
    for (int i = 0; i < 3; ++i) {
        jack_port_unregister(filler.get(), taken.back());
        taken.pop_back();
    }
    EXPECT_EQ(ask("MIDIClient.prInit(2, 2)"), "5000");
    EXPECT_THAT(posted(), HasSubstr("Could not create MIDI out port. error"));
    const std::vector<std::string> ports = jackPorts();
    EXPECT_THAT(ports,
                testing::IsSupersetOf({"Quzari MIDI in:in0", "Quzari MIDI in:in1", "Quzari MIDI out:out0"}));
    EXPECT_THAT(ports, testing::Not(testing::Contains("Quzari MIDI out:out1")));
}

// The language would see each message at the moment that the period which carried it was taken in.
TEST_F(Midi, ReceivesEachMessageAtTheTimeOfItsFrame)
{
    constexpr size_t count = 20;
    connectInput();
    ask("MIDIIn.noteOn = { ~times.add(thisThread.seconds) }");
    const std::vector<double> errors = steadily(*keyboard, [&] {
        ask("~times = List.new");
        const jack_nframes_t start = keyboard->now() + 4800;
        for (jack_nframes_t i = 0; i < count; ++i)
            keyboard->play({0x90, 60, 100}, start + i * 2400);
        std::vector<double> late;
        if (!becomes("~times.size", std::to_string(count), measuredSeconds))
            return late;
        const std::vector<double> played = keyboard->playedTimes();
        const std::vector<double> times = jackMicrosOf("~times.asArray");
        for (size_t i = 0; i < count; ++i)
            late.push_back((times[i] - played[i]) * 1e-3);
        return late;
    });
    EXPECT_TRUE(allWithin(errors, count, 1)) << "ms";
}

// A device that is connected both ways, and answers each note at its own frame: the answer reaches the
// language at the time that the note was sent for, as long as neither way is a period late.
TEST_F(Midi, HearsAnAnswerAtTheTimeThatItsNoteWasSentFor)
{
    keyboard->echo();
    connectInput();
    ask(R"(~out = MIDIOut(MIDIClient.destinations.first, latency: 0.5);
           MIDIIn.noteOn = { ~heard.add(thisThread.seconds) })");
    const std::vector<double> lateness = steadily(*keyboard, [&] {
        ask(R"(~sent = List.new; ~heard = List.new;
               Routine { 10.do { ~sent.add(thisThread.seconds + 0.5); ~out.noteOn(0, 60); 0.05.wait } }.play)");
        if (!becomes("~heard.size", "10", measuredSeconds))
            return std::vector<double>{};
        return numbersIn(ask("(~heard.asArray - ~sent.asArray) * 1000"));
    });
    EXPECT_TRUE(allWithin(lateness, 10, 1)) << "ms";
}

TEST_F(Midi, LosesNothingOfABurst)
{
    constexpr size_t count = 6000;
    openOutput();
    // A keyboard that JACK skips never hears what that cycle carried, so such a burst goes again.
    const std::vector<Bytes> heard = steadily(*keyboard, [&] {
        ask(R"(6000.do { |i| ~out.bend(0, i) };
               3.do { ~out.sysex(Int8Array.newClear(16000).put(0, -16).put(15999, -9)) })");
        return hears(count + 3, 4 * measuredSeconds) ? keyboard->heard() : std::vector<Bytes>{};
    });
    ASSERT_EQ(heard.size(), count + 3) << keyboard->heardCount();
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(heard[i][2] * 128u + heard[i][1], i);
    EXPECT_EQ(heard.back().size(), 16000u);
}

TEST_F(Midi, SurvivesUnpluggingAndRecompiling)
{
    connectInput();
    openOutput();
    ask("~out.clock");
    keyboard.reset();
    EXPECT_TRUE(becomes("~out.clock", "5000"));

    keyboard.emplace();
    // The first message after the restart connects the port to the new device, and a new connection
    // takes a cycle or two to carry anything: the message goes again until one arrives.
    ask("~ready = false; MIDIClient.restart");
    EXPECT_TRUE(runUntil([&] {
        ask("~out.start");
        return keyboard->heardCount() != 0;
    }));
    EXPECT_TRUE(runUntil([&] {
        keyboard->play({0xD0, 0});
        return ask("~ready") == "true";
    }));

    ASSERT_TRUE(compileLibrary());
    EXPECT_EQ(ask("MIDIIn.prConnect(0, 1)"), "5004");
    connectInput();
}

TEST_F(Midi, SurvivesTheEndOfTheServer)
{
    connectInput();
    openOutput();
    ask("~out.latency_(0.2); 9000.do { ~out.clock }");
    keyboard.reset();
    kill(std::stoi(test::readFile("/run/sandbox/jack.pid")), SIGKILL);
    EXPECT_TRUE(becomes("MIDIClient.sources.size", "0"));
    EXPECT_TRUE(becomes("~out.clock", "5000"));
    EXPECT_EQ(ask("MIDIClient.init"), "5000");
    EXPECT_THAT(posted(), HasSubstr("Could not create MIDI client. error"));
}

// Ports of this program whose output reaches the keyboard. A new connection carries nothing for a cycle or
// two, so active sensing goes out until the keyboard hears one.
std::shared_ptr<MidiPorts> openPortsTo(Keyboard& keyboard)
{
    std::shared_ptr<MidiPorts> ports = openMidiPorts(1, 1, nullptr);
    EXPECT_TRUE(ports->connectDestination(0, stableId("keyboard:lights")));
    EXPECT_TRUE(test::waitUntil([&] {
        ports->schedule(0, hostNanos(), Bytes{0xFE});
        return keyboard.heardCount() != 0;
    }));
    return ports;
}

// A message whose time has passed goes out at the next frame, ahead of one that was handed over before it
// for a later time.
TEST(MidiPorts, SendALateMessageAheadOfOneForLater)
{
    Keyboard keyboard;
    const std::shared_ptr<MidiPorts> ports = openPortsTo(keyboard);
    const Bytes sense{0xFE}, note{0x90, 60, 1}, clock{0xF8};
    ASSERT_TRUE(ports->schedule(0, hostNanos() + 500'000'000, note));
    ASSERT_TRUE(ports->schedule(0, hostNanos(), clock));
    EXPECT_THAT(keyboard.awaitHeard(2, sense, waitPatiently), ElementsAre(clock, note));
}

// A JACK server that is held up for a few periods begins its clock again at the late cycle's start, but the
// cycles after go on from where its clock stood before: what goes out keeps its order of time through that.
TEST(MidiPorts, KeepTheOrderOfTimeWhenTheServerIsHeldUp)
{
    constexpr int count = 400;
    constexpr uint64_t step = 2'000'000;
    Keyboard keyboard;
    const std::shared_ptr<MidiPorts> ports = openPortsTo(keyboard);
    // Counted without the keyboard's lock, which a copy of all it heard at every look would hold too long.
    const size_t before = keyboard.heardCount();
    const uint64_t start = hostNanos() + 100'000'000;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(ports->schedule(0, start + i * step, Bytes{0xB0, uint8_t(i & 0x7F), uint8_t(i >> 7)}));
    // Not every hold-up makes JACK begin its clock again.
    const int server = std::stoi(test::readFile("/run/sandbox/jack.pid"));
    for (int quarter = 1; quarter < 4; ++quarter) {
        ASSERT_TRUE(test::waitUntil([&] { return keyboard.heardCount() >= before + quarter * count / 4; }));
        kill(server, SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        kill(server, SIGCONT);
    }
    // Every message goes into a cycle. After a hold-up JACK may skip the keyboard in a cycle, and what that
    // cycle carried never reaches it, or tear what it reads, and such a reading is left out; so a few may be
    // missing there. Those that arrive whole are in order, and each comes once.
    ASSERT_TRUE(test::waitUntil([&] { return ports->isIdle(); }));
    (void)test::waitUntil([&] { return keyboard.heardCount() >= before + count; }, 2);
    std::vector<int> order;
    size_t numTorn = 0;
    for (const Keyboard::Heard& heard : keyboard.heardWithTimes()) {
        if (heard.bytes[0] == 0xB0 && heard.mayBeTorn)
            ++numTorn;
        else if (heard.bytes[0] == 0xB0)
            order.push_back(heard.bytes[1] + 128 * heard.bytes[2]);
    }
    std::printf("%zu of %d messages reached the keyboard whole, %zu more in readings that may be torn\n",
                order.size(), count, numTorn);
    EXPECT_GE(order.size(), size_t(count / 2));
    EXPECT_TRUE(std::ranges::adjacent_find(order, std::greater_equal<>()) == order.end())
        << testing::PrintToString(order);
}

// Ports that hold up every handover by 20 ms, as a busy machine holds up the thread that sends.
class HeldUpPorts final : public MidiPorts {
public:
    explicit HeldUpPorts(std::shared_ptr<MidiPorts> ports) : mPorts(std::move(ports)) {}

    int numInputs() const override { return mPorts->numInputs(); }
    int numOutputs() const override { return mPorts->numOutputs(); }
    std::optional<MidiPortFailure> portFailure() const override { return mPorts->portFailure(); }
    std::vector<MidiEndpoint> sources() const override { return mPorts->sources(); }
    std::vector<MidiEndpoint> destinations() const override { return mPorts->destinations(); }
    bool connectSource(int input, int32_t source) override { return mPorts->connectSource(input, source); }
    bool disconnectSource(int input, int32_t source) override
    {
        return mPorts->disconnectSource(input, source);
    }
    bool connectDestination(int output, int32_t destination) override
    {
        return mPorts->connectDestination(output, destination);
    }
    int32_t senderOf(int input) override { return mPorts->senderOf(input); }
    uint64_t leadNanos() const override { return mPorts->leadNanos(); }
    bool schedule(int output, uint64_t nanos, std::span<const uint8_t> message) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return mPorts->schedule(output, nanos, message);
    }
    bool isIdle() const override { return mPorts->isIdle(); }
    bool isLost() const override { return mPorts->isLost(); }

private:
    const std::shared_ptr<MidiPorts> mPorts;
};

TEST(MidiSender, KeepsTimeThoughItsThreadIsHeldUp)
{
    constexpr size_t count = 10;
    constexpr uint64_t step = 50'000'000;
    Keyboard keyboard;
    const std::shared_ptr<MidiPorts> ports = openPortsTo(keyboard);
    MidiSender sender(std::make_shared<HeldUpPorts>(ports));
    const std::vector<double> lateness = steadily(keyboard, [&] {
        const uint64_t start = hostNanos() + 200'000'000;
        for (size_t i = 0; i < count; ++i)
            sender.send(0, start + i * step, {0x90, uint8_t(60 + i), 1});
        std::vector<Keyboard::Heard> notes;
        std::vector<double> late;
        if (!test::waitUntil([&] {
                notes = keyboard.heardWithTimes();
                std::erase_if(notes, [](const Keyboard::Heard& heard) { return heard.bytes[0] != 0x90; });
                return notes.size() == count;
            }))
            return late;
        const double offset = double(measureHostMinusJackNanos()) * 1e-3;
        for (size_t i = 0; i < count; ++i)
            late.push_back((notes[i].micros - (double(start + i * step) * 1e-3 - offset)) * 1e-3);
        return late;
    });
    EXPECT_TRUE(allWithin(lateness, count, 1)) << "ms";
}

// Late messages that wait behind a handover under way go out in the order sent, not by their times.
TEST(MidiSender, SendsLateMessagesInTheOrderSent)
{
    Keyboard keyboard;
    const std::shared_ptr<MidiPorts> ports = openPortsTo(keyboard);
    MidiSender sender(std::make_shared<HeldUpPorts>(ports));
    const uint64_t now = hostNanos();
    sender.send(0, now, {0xF8});
    sender.send(0, now, {0x90, 60, 1});
    sender.send(0, now - 1'000'000'000, {0x90, 61, 1});
    sender.send(0, now - 2'000'000'000, {0x90, 62, 1});
    EXPECT_THAT(keyboard.awaitHeard(4, Bytes{0xFE}, waitPatiently),
                ElementsAre(Bytes{0xF8}, Bytes{0x90, 60, 1}, Bytes{0x90, 61, 1}, Bytes{0x90, 62, 1}));
}

TEST(MidiExample, ANotePlaysASynth)
{
    Keyboard keyboard;
    test::Process language(
        {test::binPath("qzlang"), "--wait", test::sourcePath("examples/devices/midi_keys.qz")});
    ASSERT_TRUE(language.waitForOutput("keyboard: keys")) << language.output();
    const auto record = [] { return test::recordJack({"Quzari:out_1"}, 1).channels[0]; };
    EXPECT_TRUE(test::waitUntil([&] {
        keyboard.play({0x90, 69, 127});
        return test::amplitudeAt(record(), 48000, 440 * 0.998) > 0.02;
    }));
    EXPECT_TRUE(test::waitUntil([&] {
        keyboard.play({0x80, 69, 0});
        return test::peak(record()) == 0;
    }));
    EXPECT_EQ(language.stop().status, 0) << language.output();
}
