// How the kernel's input events appear as the elements of a human-interface device.
//
//     events                 type     page    usage
//     absolute X to RZ       Axis     1       0x30 to 0x35; throttle, rudder and wheel 0x36 to 0x38
//     relative X to RZ       Motion   1       0x30 to 0x35; dial and wheel 0x37 and 0x38
//     other axes             either   0xFF00  their code
//     a hat's two axes       Hat      1       0x39; 0 is up, clockwise to 7, and 8 the centre
//     buttons                Button   9       counted from 1
//     keys                   Button   7       that of a USB keyboard, else 0
//     LEDs                   Output   8       their code + 1
//
// A cookie is the event's type x 65536 + its code; a hat has that of its first axis.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class HidType { Axis = 1, Button, Hat, Motion, Output };

enum HidPage : int { desktopPage = 1, keyboardPage = 7, ledPage = 8, buttonPage = 9, vendorPage = 0xFF00 };

enum HidDesktopUsage : int {
    mouseUsage = 2,
    joystickUsage = 4,
    gamePadUsage = 5,
    keyboardUsage = 6,
    multiAxisUsage = 8,
    firstAxisUsage = 0x30,
    dialUsage = 0x37,
    wheelUsage = 0x38,
    hatSwitchUsage = 0x39,
};

struct HidElement {
    HidType type;
    int usagePage = 0;
    int usage = 0;
    int32_t cookie = 0;
    int32_t min = 0;
    int32_t max = 1;

    // The kernel has calibrated already, so this only clips.
    int32_t calibrate(int32_t value) const;
};

struct HidEvent {
    int32_t cookie;
    int32_t value;
};

inline constexpr int kHidCodesPerType = 65536;

// Nothing for an event that has no element of its own. It leaves an axis's range and a button's usage open.
std::optional<HidElement> hidElementFor(unsigned eventType, unsigned code);

bool isHatAxis(unsigned eventType, unsigned code);
int32_t hatDirection(int x, int y);

const char* hidTypeName(HidType type);
std::string hidUsageName(int usagePage, int usage);
