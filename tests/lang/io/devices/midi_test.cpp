// MIDI against a client of the JACK server.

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
#include <jack/midiport.h>
#include <sstream>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Bytes = std::vector<uint8_t>;

// A device with the source "keyboard:keys" and the destination "keyboard:lights", which stamps what it
// hears with its frame and plays each packet at the frame that it is given. It may also answer each
// packet at once, at its own frame.
class Keyboard {
public:
    struct Heard {
        Bytes bytes;
        jack_nframes_t frame;
    };

    Keyboard()
    {
        jack_set_process_callback(mClient.get(), process, this);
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

    std::vector<Bytes> heard()
    {
        std::vector<Bytes> bytes;
        for (Heard& heard : heardWithFrames())
            bytes.push_back(std::move(heard.bytes));
        return bytes;
    }

    std::vector<Heard> heardWithFrames()
    {
        const std::lock_guard lock(mMutex);
        return mHeard;
    }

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
        const jack_nframes_t start = jack_last_frame_time(mClient.get());
        std::vector<Heard> heard;
        {
            // JACK orders the clients of a cycle, and so their use of the port buffers, by its own means.
            const UnseenHandover handover;
            void* in = jack_port_get_buffer(mLights, frames);
            jack_midi_event_t event;
            for (uint32_t i = 0; jack_midi_event_get(&event, in, i) == 0; ++i)
                heard.push_back({{event.buffer, event.buffer + event.size}, start + event.time});
            void* out = jack_port_get_buffer(mKeys, frames);
            jack_midi_clear_buffer(out);
            for (size_t i = 0; i < mToPlay.size();) {
                const auto ahead = int32_t(mToPlay[i].frame - start);
                if (mIsTimed[i] && ahead >= int32_t(frames)) {
                    ++i;
                    continue;
                }
                const Bytes& packet = mToPlay[i].bytes;
                jack_midi_event_write(out, mIsTimed[i] ? std::max(ahead, 0) : 0, packet.data(),
                                      packet.size());
                mToPlay.erase(mToPlay.begin() + std::ptrdiff_t(i));
                mIsTimed.erase(mIsTimed.begin() + std::ptrdiff_t(i));
            }
            for (size_t i = 0; mEchoes && i < heard.size(); ++i)
                jack_midi_event_write(out, heard[i].frame - start, heard[i].bytes.data(),
                                      heard[i].bytes.size());
        }
        std::ranges::move(heard, std::back_inserter(mHeard));
        mHeardCount.store(mHeard.size(), std::memory_order_release);
    }

    jack_port_t* addPort(const char* name, JackPortFlags direction)
    {
        return jack_port_register(mClient.get(), name, JACK_DEFAULT_MIDI_TYPE, direction, 0);
    }

    std::mutex mMutex;
    std::vector<Heard> mToPlay, mHeard; // in order of frames, as JACK asks
    std::vector<bool> mIsTimed;
    std::atomic<size_t> mHeardCount = 0;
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

// The steps from each time to the next.
template <class Time>
std::vector<double> stepsBetween(const std::vector<Time>& times)
{
    std::vector<double> steps;
    for (size_t i = 1; i < times.size(); ++i)
        steps.push_back(double(times[i] - times[i - 1]));
    return steps;
}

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

    bool hears(size_t count)
    {
        return runUntil([&] { return keyboard->heardCount() >= count; });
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
    ask("~out.latency_(0).clock; ~out.latency_(1).program(17, 5); ~out.latency_(-1).noteOn(2, 60, 256 + 9)");
    ASSERT_TRUE(hears(3));
    EXPECT_THAT(keyboard->heard(), ElementsAre(Bytes{0xF8}, Bytes{0x92, 60, 9}, Bytes{0xC1, 5}));
}

// At a period of 1024 frames a message that waits for the next period is up to 21 ms late.
TEST_F(Midi, SendsEachMessageAtTheFrameOfItsTime)
{
    constexpr int count = 20;
    constexpr double framesPerMillisecond = 48, tolerance = framesPerMillisecond;
    ask(R"(~out = MIDIOut(MIDIClient.destinations.first, latency: 0.5);
           Routine { 20.do { |i| ~out.noteOn(0, 60 + i); 0.005.wait; ~out.noteOff(0, 60 + i); 0.045.wait } }.play)");
    ASSERT_TRUE(hears(2 * count));
    std::vector<jack_nframes_t> onsets, ends;
    for (const Keyboard::Heard& heard : keyboard->heardWithFrames())
        ((heard.bytes[0] & 0xF0) == 0x90 ? onsets : ends).push_back(heard.frame);
    for (const double step : stepsBetween(onsets))
        EXPECT_NEAR(step, 50 * framesPerMillisecond, tolerance);
    for (size_t i = 0; i < ends.size(); ++i)
        EXPECT_NEAR(double(ends[i] - onsets[i]), 5 * framesPerMillisecond, tolerance) << i;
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
    constexpr int count = 20;
    connectInput();
    ask("~times = List.new; MIDIIn.noteOn = { ~times.add(thisThread.seconds) }");
    const jack_nframes_t start = keyboard->now() + 4800;
    for (jack_nframes_t i = 0; i < count; ++i)
        keyboard->play({0x90, 60, 100}, start + i * 2400);
    ASSERT_TRUE(becomes("~times.size", std::to_string(count)));
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
        times.push_back(std::stod(ask("~times[" + std::to_string(i) + "]")));
    for (const double step : stepsBetween(times))
        EXPECT_NEAR(step, 0.05, 0.001);
}

// A device that is connected both ways, and answers each note at its own frame: the answer reaches the
// language at the time that the note was sent for, as long as neither way is a period late.
TEST_F(Midi, HearsAnAnswerAtTheTimeThatItsNoteWasSentFor)
{
    keyboard->echo();
    connectInput();
    ask(R"(~out = MIDIOut(MIDIClient.destinations.first, latency: 0.5); ~sent = List.new; ~heard = List.new;
           MIDIIn.noteOn = { ~heard.add(thisThread.seconds) };
           Routine { 10.do { ~sent.add(thisThread.seconds + 0.5); ~out.noteOn(0, 60); 0.05.wait } }.play)");
    ASSERT_TRUE(becomes("~heard.size", "10"));
    EXPECT_EQ(ask("(~heard.asArray - ~sent.asArray).abs.every(_ < 0.001)"), "true")
        << ask("~heard.asArray - ~sent.asArray");
}

TEST_F(Midi, LosesNothingOfABurst)
{
    constexpr size_t count = 6000;
    openOutput();
    ask(R"(6000.do { |i| ~out.bend(0, i) };
           3.do { ~out.sysex(Int8Array.newClear(16000).put(0, -16).put(15999, -9)) })");
    ASSERT_TRUE(hears(count + 3)) << keyboard->heardCount();
    const std::vector<Bytes> heard = keyboard->heard();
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

// A message whose time has passed goes out at the next frame, ahead of one that was handed over before it
// for a later time.
TEST(MidiPorts, SendALateMessageAheadOfOneForLater)
{
    Keyboard keyboard;
    const std::shared_ptr<MidiPorts> ports = openMidiPorts(1, 1, nullptr);
    ASSERT_TRUE(ports->connectDestination(0, stableId("keyboard:lights")));
    const Bytes sense{0xFE}, note{0x90, 60, 1}, clock{0xF8};
    // A new connection carries nothing for a cycle or two.
    ASSERT_TRUE(test::waitUntil([&] {
        ports->schedule(0, hostNanos(), sense);
        return keyboard.heardCount() != 0;
    }));
    ASSERT_TRUE(ports->schedule(0, hostNanos() + 500'000'000, note));
    ASSERT_TRUE(ports->schedule(0, hostNanos(), clock));
    std::vector<Bytes> heard;
    ASSERT_TRUE(test::waitUntil([&] {
        heard = keyboard.heard();
        std::erase(heard, sense);
        return heard.size() >= 2;
    }));
    EXPECT_THAT(heard, ElementsAre(clock, note));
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
