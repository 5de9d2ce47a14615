// Wii remotes against a scripted one on a socket pair.

#include "lang/io/wii/state_report.h"
#include "lang/io/wii/wii_remote.h"
#include "tests/lang/io/devices/device_fixture.h"

#include <sys/socket.h>

using testing::HasSubstr;

namespace {

using Packet = WiiProtocol::Packet;

// The remote's end of the link, for each search that finds it.
std::atomic<int> gRemoteEnd = -1;
std::atomic<int> gSearchesToFail = 0;

std::optional<WiiLink> findScriptedRemote(const std::string&, const std::stop_token&)
{
    int ends[2];
    // With 2 to fail, the first two searches find nothing and the third succeeds; below zero the
    // counter goes on meaning none. SOCK_SEQPACKET keeps each packet whole, and SOCK_NONBLOCK lets
    // serve stop when nothing is waiting.
    if (gSearchesToFail-- > 0 || socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, ends) != 0)
        return std::nullopt;
    // The test keeps this end as a bare number, while the other belongs to the link handed to the
    // language.
    gRemoteEnd = ends[0];
    return WiiLink{.interrupt = FileDescriptor(ends[1]), .address = "00:11:22:33:44:55"};
}

class Wii : public DeviceTest {
protected:
    void SetUp() override
    {
        gWiiRadio = {[] { return true; }, findScriptedRemote};
        DeviceTest::SetUp();
        ask(R"(~log = List.new;
               ~wii = WiiMote.new.connectAction_({ ~log.add(\on) }).disconnectAction_({ ~log.add(\off) }))");
    }

    void connect()
    {
        ask("WiiMote.start(2); ~wii.discover");
        // The scripted status ends in 100, which the language shows as 0.5. Until that has arrived
        // the remote is not ready for the tests.
        ASSERT_TRUE(shows("~wii.battery", "0.5"));
    }

    static void report(Packet packet)
    {
        // The packet is a copy, so callers leave out this leading byte and can report the same
        // packet twice.
        packet.insert(packet.begin(), 0xA1);
        send(gRemoteEnd, packet.data(), packet.size(), MSG_NOSIGNAL);
    }

    // Its memory counts up from the low byte of the address, but for the expansion's identity.
    void answerRead(const Packet& request) const
    {
        Packet answer{0x21, 0, 0, 0xF0, request[4], request[5]};
        // A read at low byte 0x16 gives 22, 23, 24 and so on, so a calibration value tells which
        // address it came from. At 0xFA all sixteen bytes are isClassic instead.
        for (int i = 0; i < 16; ++i)
            answer.push_back(request[5] == 0xFA ? isClassic : request[5] + i);
        report(answer);
    }

    void serve()
    {
        Packet request(32);
        // Answers whatever is waiting and returns when the queue is empty or the link has ended.
        // Requests for status, writes and reads get their reply here; any other packet is kept,
        // without its first byte, for isCommanded.
        for (ssize_t size; (size = recv(gRemoteEnd, request.data(), request.size(), 0)) > 0;) {
            if (request[1] == 0x15)
                report({0x20, buttons[0], buttons[1], uint8_t(hasExpansion ? 2 : 0), 0, 0, 100});
            else if (request[1] == 0x16)
                report({0x22, 0, 0, 0x16, 0});
            else if (request[1] == 0x17)
                answerRead(request);
            else
                commands.emplace_back(request.begin() + 1, request.begin() + size);
        }
    }

    testing::AssertionResult shows(const std::string& code, const std::string& expected)
    {
        // The remote answers only while serve runs, so each attempt serves before it asks. The
        // code is asked repeatedly, and once more for the message, so it should change nothing
        // that the test relies on.
        const bool shown = runUntil([&] {
            serve();
            return ask(code) == expected;
        });
        return testing::AssertionResult(shown) << code << " is " << ask(code);
    }

    bool isCommanded(const Packet& command)
    {
        return runUntil([&] {
            serve();
            // Equal commands are all removed, so a later check for the same one needs it to be
            // sent again.
            return std::erase(commands, command) > 0;
        });
    }

    uint8_t buttons[2] = {};
    bool hasExpansion = false;
    uint8_t isClassic = 0;
    std::vector<Packet> commands;
};

} // namespace

TEST_F(Wii, ConnectsReportsAndTakesCommands)
{
    gSearchesToFail = 2;
    connect();
    EXPECT_THAT(posted(), HasSubstr("update time 2.000000WII: eventloop updatetime 0.002000\n"
                                    "WII: searching wiimote 1\ndevice added\nWII: searching wiimote 1\n"));
    EXPECT_EQ(ask("~wii.discover.address"), "00:11:22:33:44:55");
    EXPECT_EQ(posted(), "WII: wiimote is already connected\ndevice was already added\n");
    EXPECT_TRUE(isCommanded({0x11, 0}));

    // The status replies carry the buttons too, and must agree with the report below or they would
    // undo it.
    buttons[0] = buttons[1] = 0x08;
    report({0x31, 0x08, 0x08, 64, 128, 160});
    EXPECT_TRUE(shows("~wii.motion", "[0.25, 0.5, 0.625, 3]"));
    expectAnswers({
        {"~wii.buttons", "[1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0]"},
        {"~wii.pointer == [0.0, 0.0, 0.0, 0]", "true"},
        {"[~wii.expansionType] ++ ~wii.expansion", "[0, 0, 0, 0, 0, 0, 0, 0]"},
        {"~wii.calibration.instVars.copyRange(0, 6) == [22, 23, 24, 26, 27, 28, nil]", "true"},
        {"~wii.setLEDs([1, 0, 0])", "5002"},
        {"~wii.prCalibration(Ref.new)", "5002"},
        {"WiiMote.prDiscover(1, [~wii])", "5002"},
        {"WiiMote.new.close", "5000"},
        {"~log.asArray", "[on]"},
    });
    ask("~wii.setLEDs([1, 256, 0, 1]).setVibration(1)");
    // 0x91 is 0x10 for the first light, 0x80 for the fourth and 0x01 for the vibration. The 256
    // lights nothing: 0x20 is missing.
    EXPECT_TRUE(isCommanded({0x11, 0x91}));
}

TEST_F(Wii, DecodesTheCameraAndBothExpansions)
{
    hasExpansion = true;
    connect();
    ask("~wii.enablePointer.enableExpansion");
    EXPECT_TRUE(isCommanded({0x12, 0, 0x37}));
    // 45 is 0x2D, the low byte of the address it was read from. Waiting for it makes sure that the
    // expansion is known before its data come.
    EXPECT_TRUE(shows("~wii.calibration.stickCentreY == 45", "true"));
    // Lights at (256, 384) and (768, 384), then the expansion's six bytes.
    const Packet data{0x37, 0, 0, 0, 0, 0,    0,    0x80, 0x57, 0,    0x80,
                      0,    0, 0, 0, 0, 0x3F, 0xC0, 0x80, 0xFF, 0xFF, 0xFE};
    report(data);
    // The lights have their midpoint at (512, 384), the middle of 1024 by 768.
    EXPECT_TRUE(shows("~wii.pointer == [0.5, 0.5, 0, 1]", "true"));
    // The first five bytes are divided by 256: 0xC0 is 192 / 256 = 0.75. Buttons are pressed when
    // their bit is 0, so 0xFE, ending in binary 10, gives [1, 0].
    EXPECT_EQ(ask("~wii.expansion == [[1, 0], 63 / 256, 0.75, 0.5, 255 / 256, 255 / 256, 0]"), "true");

    hasExpansion = false;
    EXPECT_TRUE(shows("~wii.expansionType", "0"));
    hasExpansion = true;
    isClassic = 1;
    EXPECT_TRUE(shows("~wii.expansionType", "2"));
    report(data);
    EXPECT_TRUE(shows("~wii.expansion[0].indexOf(1)", "8"));
    // The same six bytes, packed differently. The low six bits of 0x3F are 63 of 63 and those of
    // 0xC0 are 0. The top bits 00, 11 and 1 of the first three bytes join to 7 of 31, and so do 00
    // from 0x80 and 111 from 0xFF. The low five bits of 0x80 are 0, those of 0xFF 31 of 31.
    EXPECT_EQ(ask("~wii.expansion.copyToEnd(1) == [1, 0, 7 / 31, 0, 7 / 31, 1]"), "true");
}

// The eighteen values for what the scripted remote does not reach: a sensor or the port switched off, and an
// expansion that is not known. Integers and Floats must stand where they belong.
TEST_F(Wii, ReportsEighteenValuesWhateverIsSwitchedOff)
{
    WiiState nunchuk{.buttons = 0x0001, .expansion = WiiExpansion::Nunchuk, .battery = 0.5};
    nunchuk.nunchuk = {.buttons = 0xFD, .stick = {64, 192}, .motion = {{1, 2, 3}}};
    // Keeps the Nunchuk's readings, which must not show through when the expansion is unknown.
    WiiState unknown = nunchuk;
    unknown.expansion = WiiExpansion::Unknown;
    // The text tells an Integer 0 from a Float 0.000000, which a comparison of numbers could miss.
    const std::string noPointer = "[[0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0], 0.000000, 0.000000, 0.000000, 0, ";
    const std::string noMotion = "0.000000, 0.000000, 0.000000, 0, ";
    const std::string noExpansion = "0, 0, 0, 0, 0, 0, 0, 0, ";
    const struct {
        const WiiState& state;
        WiiSwitches switches;
        std::string expected;
    } cases[] = {
        {nunchuk,
         {.motionSensor = false, .expansionPort = true},
         noPointer + noMotion + "1, [0, 1], 0.250000, 0.750000, " + noMotion + "0.500000]"},
        {nunchuk,
         {.motionSensor = false, .expansionPort = false},
         noPointer + noMotion + noExpansion + "0.500000]"},
        {unknown,
         {.motionSensor = false, .expansionPort = true},
         noPointer + noMotion + "3, 0, 0, 0, 0, 0, 0, 0, 0.500000]"},
    };
    for (const auto& each : cases) {
        std::string text;
        enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry& entry) {
            const std::vector<kroslot> values = stateReport(g, each.state, each.switches);
            const Rooted array(newArrayFrom(g, values, [](kroslot value) { return value; }));
            text = Rooted(entry.send(array.get(), "asCompileString")).object()->text();
        });
        EXPECT_EQ(text, each.expected);
    }
}

TEST_F(Wii, EndsInEveryWay)
{
    connect();
    // Ends the link from the remote's side, which the language must notice by itself.
    shutdown(gRemoteEnd, SHUT_RDWR);
    EXPECT_TRUE(shows("~log.asArray", "[on, off]"));

    ask("~wii.connect");
    EXPECT_TRUE(shows("~wii.isConnected", "true"));
    // The next report makes the remote close itself from inside its own action.
    ask("~copy = ~wii.copy; ~wii.action = { |remote| remote.close }");
    EXPECT_TRUE(shows("~log.asArray", "[on, off, on, off]"));
    EXPECT_EQ(ask("~copy.address"), "5000");

    ask("~wii = WiiMote.new");
    connect();
    ASSERT_TRUE(compileLibrary());
    // The compilation has closed the language's end, so sending fails; MSG_NOSIGNAL turns the
    // signal that would end the test into an error.
    EXPECT_EQ(send(gRemoteEnd, "x", 1, MSG_NOSIGNAL), -1);
    ask("~wii = WiiMote.new.discover");
    EXPECT_TRUE(shows("~wii.isConnected", "true"));
}
