// Serial ports against a pseudo-terminal.

#include "foundation/files/file_descriptor.h"
#include "platform/serial/serial_options.h"
#include "tests/lang/io/devices/device_fixture.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <numeric>
#include <sys/ioctl.h>

namespace {

// The test holds the master end and plays the device on the line, while the language opens the
// slave end by its path, as it would a real port.
class Serial : public DeviceTest {
protected:
    Serial()
    {
        unlockpt(master.get());
        ptsname_r(master.get(), path, sizeof path);
    }

    // The options are pasted after the path as further arguments. The answer is that of isOpen, or
    // an error number such as 5000 when opening fails; ~done counts the calls of doneAction.
    std::string open(const std::string& options = "9600")
    {
        return ask("~done = 0; ~port = SerialPort(\"" + std::string(path) + "\", " + options
                   + ").doneAction_({ ~done = ~done + 1 }); ~port.isOpen");
    }

    // On Linux the master answers with the termios of the slave, so this shows what the language
    // has set.
    termios2 settings() const
    {
        termios2 now{};
        ioctl(master.get(), TCGETS2, &now);
        return now;
    }

    void send(const std::string& bytes) const
    {
        ASSERT_EQ(write(master.get(), bytes.data(), bytes.size()), std::ssize(bytes));
    }

    std::string receive(size_t count) const
    {
        std::string bytes;
        // Reading byte by byte never takes more than was asked for. The read blocks while nothing
        // has come, and a failure ends the loop with a shorter text.
        for (char byte; bytes.size() < count && read(master.get(), &byte, 1) == 1;)
            bytes += byte;
        return bytes;
    }

    FileDescriptor master{posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)};
    char path[64] = "";
};

} // namespace

TEST_F(Serial, CarriesEveryByteBothWays)
{
    // All 256 values, so that a line that still treated some of them as control characters or line
    // ends would show it.
    std::string all(256, 0);
    std::iota(all.begin(), all.end(), 0);
    ASSERT_EQ(open(), "true");
    ask("~got = []; ~port.action = { |port| ~got = ~got ++ port.readAll }");
    send(all);
    EXPECT_TRUE(becomes("~got == (0..255)", "true"));
    EXPECT_EQ(ask("[~port.putAll((0..255)), ~port.put($A), ~port.next]"), "[true, true, nil]");
    EXPECT_EQ(receive(257), all + "A");
}

TEST_F(Serial, SetsTheLineAndRestoresItWhenClosed)
{
    const termios2 found = settings();
    EXPECT_EQ(open("300"), "5000");
    EXPECT_EQ(posted(), "SerialPort Error: unsupported baudrate\n");
    ASSERT_EQ(open("76800, 9, 2, hardwareFlow: true, softwareFlow: true"), "true");
    EXPECT_EQ(settings().c_ospeed, 76800u);
    // A pseudo-terminal keeps CS8 whatever is asked, so the way 9 data bits become CS8 is left to
    // the SerialOptions test below.
    EXPECT_EQ(settings().c_cflag & (CSTOPB | CRTSCTS | CSIZE), CSTOPB | CRTSCTS | CS8);
    EXPECT_TRUE(settings().c_iflag & IXOFF);

    expectAnswers({
        {"~port.put(nil)", "5002"},
        {"~port.prOpen(\"/dev/null\")", "5000"},
        {"~copy = ~port.copy; ~port.close.put(1)", "false"},
    });
    EXPECT_TRUE(becomes("~done", "1"));
    EXPECT_EQ(posted(), "SerialPort Cleanup\n");
    // A copy answers an error once the port is closed, where the original still answered put with
    // false.
    EXPECT_EQ(ask("~copy.next"), "5000");
    EXPECT_EQ(settings().c_cflag, found.c_cflag);
    EXPECT_EQ(settings().c_lflag, found.c_lflag);
}

TEST_F(Serial, CountsOverflowsAndReportsUnplugging)
{
    ASSERT_EQ(open(), "true");
    send(std::string(8192, 'x'));
    // The queue holds 8191 bytes, so one of the 8192 is lost. Reading the count sets it back to 0,
    // as the next line finds.
    EXPECT_TRUE(becomes("~port.receiveErrors", "1"));
    EXPECT_EQ(ask("[~port.receiveErrors, ~port.readAll.size]"), "[0, 8191]");
    // Closing the master hangs up the slave, as pulling the plug would.
    master.reset();
    EXPECT_TRUE(becomes("[~done, ~port.isOpen]", "[1, false]"));
}

// An unplugged port answers as a closed one, and its doneAction can still count what was lost.
TEST_F(Serial, AnUnpluggedPortAnswersAsAClosedOne)
{
    ASSERT_EQ(open(), "true");
    ask("~port.doneAction = { |port| ~lost = [port.receiveErrors, port.next, port.put(1), port.receiveErrors] }");
    send(std::string(8192, 'x'));
    // This reading clears the first loss, so the 1 in ~lost below stands for the "y" alone.
    ASSERT_TRUE(becomes("~port.receiveErrors", "1"));
    // The queue is full, so the next byte is lost too.
    ask("~calls = 0; ~port.action = { ~calls = ~calls + 1 }");
    send("y");
    // The reader may hand its news over in more than one call.
    ASSERT_TRUE(becomes("~calls > 0", "true"));
    master.reset();
    EXPECT_TRUE(becomes("~lost.notNil", "true"));
    EXPECT_EQ(ask("~lost"), "[1, nil, false, 0]");
    EXPECT_EQ(ask("[~port.put($a), ~port.next, ~port.readAll, ~port.receiveErrors, ~port.isOpen]"),
              "[false, nil, [], 0, false]");
}

TEST_F(Serial, RefusesSettingsThatNoLineHas)
{
    const std::pair<std::string, std::string> cases[] = {
        {"9600, 8, 3", "The stop bits are 1 or 2, not 3."},
        {"9600, 8, 1, \\mark", "The parity is none, even or odd, not mark."},
    };
    for (const auto& [options, message] : cases) {
        EXPECT_EQ(ask("try { SerialPort(\"" + std::string(path) + "\", " + options + ") } { |e| e.message }"),
                  message);
    }
}

TEST_F(Serial, CleanUpAndRecompilationCloseItWithoutCallbacks)
{
    const tcflag_t found = settings().c_lflag;
    ASSERT_EQ(open(), "true");
    // The port is closed from inside its own action, and ~done stays 0 because prCleanup calls no
    // doneAction.
    ask("~port.action = { |port| port.prCleanup }");
    send("x");
    EXPECT_TRUE(becomes("~port.isOpen", "false"));
    EXPECT_EQ(settings().c_lflag, found);
    EXPECT_EQ(ask("~done"), "0");

    ASSERT_EQ(open("9600, exclusive: true"), "true");
    // Drops what was posted so far, so that the last check sees only what the compilation posts.
    posted();
    send("y");
    ASSERT_TRUE(compileLibrary());
    EXPECT_EQ(settings().c_lflag, found);
    EXPECT_THAT(posted(), testing::Not(testing::HasSubstr("Cleanup")));
}

// A pseudo-terminal takes neither parity nor a character size.
TEST(SerialOptions, SetParityAndCharacterSize)
{
    // The flags in `before` must not leak through: without parity, CS8 | PARENB becomes plain CS5.
    // The last row has a size and a parity out of range, and comes out as CS8 with PARENB set.
    constexpr struct {
        int dataBits, parity;
        tcflag_t before, after;
    } cases[] = {
        {5, noParity, CS8 | PARENB, CS5},
        {6, evenParity, PARODD, CS6 | PARENB},
        {7, oddParity, 0, CS7 | PARENB | PARODD},
        {9, 3, PARENB, CS8 | PARENB},
    };
    for (const auto& [dataBits, parity, before, after] : cases) {
        termios2 settings{.c_cflag = before};
        ASSERT_TRUE(applySerialOptions({.dataBits = dataBits, .parity = parity}, settings));
        EXPECT_EQ(settings.c_cflag & (CSIZE | PARENB | PARODD), after) << dataBits;
    }
}
