// HID against a game pad that umockdev replays. What the language must see is in fixtures/game_pad.qz.

#include "tests/support/files.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <linux/input.h>

namespace {

// The device description, the ioctl record and the options of umockdev-run all use this path. The
// description's P and N lines spell out event7 themselves and must change with it.
const std::string node = "/dev/input/event7";

// The object's memory as it stands, in the machine's own byte order. The explicit size keeps zero
// bytes: EV_VERSION, 0x010001, gives 01 00 01 00 on a little-endian machine.
template <class Value>
std::string bytesOf(const Value& value)
{
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

// The room that libevdev offers for a text, and for a set of codes.
constexpr size_t textSize = 255;

// In bytes: 96 for the 768 key codes and 16 for the 128 force feedback codes; other sets take one
// long.
size_t sizeOfSet(int type)
{
    return type == EV_KEY ? KEY_CNT / 8 : type == EV_FF ? FF_CNT / 8 : sizeof(long);
}

// A line of umockdev's record of ioctl calls. It matches only a call that has room for just that size.
std::string answer(const std::string& call, std::string bytes, size_t size = 0)
{
    // Zeros fill the room and nothing is cut off: "Test Pad" grows from 8 bytes to 255.
    bytes.resize(std::max(bytes.size(), size));
    std::string line = call + " 0 ";
    for (const unsigned char byte : bytes)
        line += {"0123456789ABCDEF"[byte >> 4], "0123456789ABCDEF"[byte & 15]};
    return line + "\n";
}

// Each code sets bit code % 8 of byte code / 8: KEY_A, 30, is bit 6 of byte 3. Codes must lie
// within the set's size.
std::string bitsAnswer(int type, std::initializer_list<int> codes)
{
    std::string bits(sizeOfSet(type), 0);
    for (const int code : codes)
        bits[code / 8] |= char(1 << code % 8);
    return answer("EVIOCGBIT(" + std::to_string(type) + ")", bits);
}

std::string ioctlRecord()
{
    std::string record = "@DEV " + node + "\n" + answer("EVIOCGVERSION", bytesOf(EV_VERSION))
                         + answer("EVIOCGID", bytesOf(input_id{BUS_USB, 0x1234, 0x5678, 1}))
                         + answer("EVIOCGNAME(0)", "Test Pad", textSize)
                         + bitsAnswer(0, {EV_SYN, EV_KEY, EV_ABS, EV_LED})
                         + bitsAnswer(EV_KEY, {KEY_A, BTN_GAMEPAD}) + bitsAnswer(EV_LED, {LED_CAPSL})
                         + bitsAnswer(EV_ABS, {ABS_X, ABS_HAT0X, ABS_HAT0Y})
                         + answer("EVIOCGABS(0)", bytesOf(input_absinfo{7, -100, 100}));
    for (const int hatAxis : {ABS_HAT0X, ABS_HAT0Y})
        record += answer("EVIOCGABS(" + std::to_string(hatAxis) + ")", bytesOf(input_absinfo{0, -1, 1}));
    // The pad does not claim these types, yet each gets an empty set as its answer rather than
    // none.
    for (const int type : {EV_REL, EV_MSC, EV_SW, EV_SND, EV_FF})
        record += bitsAnswer(type, {});
    for (const char* call : {"EVIOCGPHYS(0)", "EVIOCGUNIQ(0)"})
        record += answer(call, "", textSize);
    for (const char* call : {"EVIOCGPROP(0)", "EVIOCGLED(0)", "EVIOCGSW(0)"})
        record += answer(call, "", sizeof(long));
    return record + answer("EVIOCGKEY(0)", "", sizeOfSet(EV_KEY));
}

// A line of umockdev's script: 'w' waits until those events are written, and 'r' offers them.
std::string scriptLine(char direction, std::initializer_list<input_event> events)
{
    std::string line = {direction, ' ', '0', ' '};
    for (const input_event& event : events) {
        for (const unsigned char byte : bytesOf(event)) {
            // A control byte becomes a caret and a printable character, 0 as ^@ and 10 as ^J, so a
            // newline within an event cannot end the line.
            if (byte < ' ')
                line += {'^', char(byte + '@')};
            else
                line += char(byte);
        }
    }
    return line + "\n";
}

// The input is held back until the program has lit caps lock. Then come a position beyond the
// axis's maximum of 100, a repeat of a held key, and ABS_Z, an axis that the pad does not claim.
std::string script()
{
    constexpr input_event end{.type = EV_SYN};
    return scriptLine('w', {{{}, EV_LED, LED_CAPSL, 1}, end})
           + scriptLine('r', {{{}, EV_ABS, ABS_X, 500},
                              {{}, EV_KEY, KEY_A, 1},
                              {{}, EV_KEY, KEY_A, 2},
                              {{}, EV_ABS, ABS_Z, 3},
                              {{}, EV_ABS, ABS_HAT0X, 1},
                              {{}, EV_KEY, BTN_GAMEPAD, 1},
                              end});
}

std::string written(const char* name, const std::string& text)
{
    test::writeFile(test::scratchPath(name), text);
    return test::scratchPath(name);
}

} // namespace

TEST(Hid, AGamePadIsListedReadAndLit)
{
    const std::string device = "P: /devices/pad/input/input7/event7\nN: input/event7\nE: DEVNAME=" + node
                               + "\nE: SUBSYSTEM=input\nA: dev=13:71\n";
    const auto runner = std::filesystem::read_symlink("/proc/self/exe").replace_filename("language_test");
    // umockdev-run preloads its library ahead of the AddressSanitizer runtime, which would refuse
    // to start if it checked the link order.
    const test::Outcome outcome = test::run(
        {"env", "ASAN_OPTIONS=verify_asan_link_order=0", "umockdev-run", "-d", written("device", device),
         "-i", node + "=" + written("ioctl", ioctlRecord()), "-s", node + "=" + written("script", script()),
         "--", runner, test::sourcePath("tests/lang/io/devices/fixtures/game_pad.qz")});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}
