/*
 * Maps the kernel's event type and code pairs to HID elements, and HID usages to readable names.
 * hidElementFor() singles out hat axes first and then picks page and usage by event type, with
 * usageOfKey() looking keys up in constant tables. hidUsageName() goes the other way, and for keys
 * it reads the same tables backwards through kernelNameOfKey(). The functions share only
 * constants, so they may be called in any order.
 */
#include "platform/hid/hid_usage.h"

#include "foundation/numbers/numeric.h"

#include <algorithm>
#include <libevdev/libevdev.h>

namespace {

constexpr int32_t kHatCentre = 8;
constexpr int32_t kLargestMotion = 32767;

// clang-format off
constexpr int kFirstKeyUsage = 4;
// A key's place here is its usage less 4: KEY_A at index 0 is usage 4, and KEY_ENTER at index 36
// is usage 40. An entry added or removed in the middle would shift every usage after it.
// KEY_BACKSLASH stands twice to fill both usage 49 and usage 50; a lookup by code finds the first,
// 49.
constexpr unsigned kKeys[] = {
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
    KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9, KEY_0,
    KEY_ENTER, KEY_ESC, KEY_BACKSPACE, KEY_TAB, KEY_SPACE, KEY_MINUS, KEY_EQUAL, KEY_LEFTBRACE,
    KEY_RIGHTBRACE, KEY_BACKSLASH, KEY_BACKSLASH, KEY_SEMICOLON, KEY_APOSTROPHE, KEY_GRAVE, KEY_COMMA,
    KEY_DOT, KEY_SLASH, KEY_CAPSLOCK,
    KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12,
    KEY_SYSRQ, KEY_SCROLLLOCK, KEY_PAUSE, KEY_INSERT, KEY_HOME, KEY_PAGEUP, KEY_DELETE, KEY_END,
    KEY_PAGEDOWN, KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_UP,
    KEY_NUMLOCK, KEY_KPSLASH, KEY_KPASTERISK, KEY_KPMINUS, KEY_KPPLUS, KEY_KPENTER, KEY_KP1, KEY_KP2,
    KEY_KP3, KEY_KP4, KEY_KP5, KEY_KP6, KEY_KP7, KEY_KP8, KEY_KP9, KEY_KP0, KEY_KPDOT,
    KEY_102ND, KEY_COMPOSE,
};

// Placed like the keys above: KEY_LEFTCTRL is 0xE0 and KEY_RIGHTMETA, at index 7, is 0xE7.
constexpr int kFirstModifierUsage = 0xE0;
constexpr unsigned kModifiers[] = {
    KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_LEFTMETA,
    KEY_RIGHTCTRL, KEY_RIGHTSHIFT, KEY_RIGHTALT, KEY_RIGHTMETA,
};
// clang-format on

constexpr struct {
    int page;
    int usage;
    const char* name;
} kUsageNames[] = {
    {desktopPage, mouseUsage, "Mouse"},
    {desktopPage, joystickUsage, "Joystick"},
    {desktopPage, gamePadUsage, "Game Pad"},
    {desktopPage, keyboardUsage, "Keyboard"},
    {desktopPage, multiAxisUsage, "Multi-Axis Controller"},
    {desktopPage, firstAxisUsage + ABS_X, "X"},
    {desktopPage, firstAxisUsage + ABS_Y, "Y"},
    {desktopPage, firstAxisUsage + ABS_Z, "Z"},
    {desktopPage, firstAxisUsage + ABS_RX, "Rx"},
    {desktopPage, firstAxisUsage + ABS_RY, "Ry"},
    {desktopPage, firstAxisUsage + ABS_RZ, "Rz"},
    {desktopPage, firstAxisUsage + ABS_THROTTLE, "Slider"},
    {desktopPage, dialUsage, "Dial"},
    {desktopPage, wheelUsage, "Wheel"},
    {desktopPage, hatSwitchUsage, "Hat Switch"},
    {ledPage, LED_NUML + 1, "Num Lock"},
    {ledPage, LED_CAPSL + 1, "Caps Lock"},
    {ledPage, LED_SCROLLL + 1, "Scroll Lock"},
};

// Buttons come through here too. Their codes are in neither table, so they get 0, as does a key
// that the tables lack.
int usageOfKey(unsigned code)
{
    if (const auto* key = std::ranges::find(kKeys, code); key != std::end(kKeys))
        return kFirstKeyUsage + int(key - kKeys);
    if (const auto* key = std::ranges::find(kModifiers, code); key != std::end(kModifiers))
        return kFirstModifierUsage + int(key - kModifiers);
    return 0;
}

const char* kernelNameOfKey(int usage)
{
    // A usage below the first gives a negative difference, which becomes a huge size_t, so the one
    // comparison rejects both sides: usage 3 gives -1 and fails.
    if (const size_t index = usage - kFirstKeyUsage; index < std::size(kKeys))
        return libevdev_event_code_get_name(EV_KEY, kKeys[index]);
    if (const size_t index = usage - kFirstModifierUsage; index < std::size(kModifiers))
        return libevdev_event_code_get_name(EV_KEY, kModifiers[index]);
    return nullptr;
}

bool isButton(unsigned code)
{
    // Button codes are not one block. Further keys start at KEY_OK, and the four directional-pad
    // buttons lie among those.
    return (code >= BTN_MISC && code < KEY_OK) || (code >= BTN_DPAD_UP && code <= BTN_DPAD_RIGHT)
           || code >= BTN_TRIGGER_HAPPY;
}

// The range is only a starting value, since the event code alone does not tell the axis's real
// limits.
HidElement axis(HidType type, bool isOnDesktopPage, unsigned code, int32_t cookie)
{
    if (isOnDesktopPage)
        return {type, desktopPage, firstAxisUsage + int(code), cookie, -kLargestMotion, kLargestMotion};
    return {type, vendorPage, int(code), cookie, -kLargestMotion, kLargestMotion};
}

} // namespace

int32_t HidElement::calibrate(int32_t value) const
{
    return qz_clip(value, min, max);
}

std::optional<HidElement> hidElementFor(unsigned eventType, unsigned code)
{
    // For the first hat axis, type 3 and code 16, this is 3 x 65536 + 16 = 196624.
    const auto cookie = int32_t(eventType * kHidCodesPerType + code);
    // This must come before the switch, whose EV_ABS case would turn a hat's axes into two
    // vendor-page axes.
    if (isHatAxis(eventType, code)) {
        const HidElement hat{HidType::Hat, desktopPage, hatSwitchUsage, cookie, 0, kHatCentre};
        // X axes have even codes and stand for the whole hat; the Y axis that follows each gives
        // nothing.
        return code % 2 == 0 ? std::optional(hat) : std::nullopt;
    }
    switch (eventType) {
    case EV_ABS:
        return axis(HidType::Axis, code <= ABS_WHEEL, code, cookie);
    case EV_REL:
        // The horizontal wheel, code 6, would land on 0x36, the slider's usage, so it goes to the
        // vendor page instead.
        return axis(HidType::Motion, code <= REL_WHEEL && code != REL_HWHEEL, code, cookie);
    case EV_KEY:
        return HidElement{HidType::Button, isButton(code) ? buttonPage : keyboardPage, usageOfKey(code),
                          cookie};
    case EV_LED:
        return HidElement{HidType::Output, ledPage, int(code) + 1, cookie};
    }
    return std::nullopt;
}

bool isHatAxis(unsigned eventType, unsigned code)
{
    return eventType == EV_ABS && code >= ABS_HAT0X && code <= ABS_HAT3Y;
}

int32_t hatDirection(int x, int y)
{
    // Rows run from y = -1, which is up, and columns from x = -1, which is left. So x = 1, y = -1
    // reads row 0, column 2 and gives 1, up and to the right. Larger values count as 1 or -1.
    constexpr int32_t directions[3][3] = {{7, 0, 1}, {6, kHatCentre, 2}, {5, 4, 3}};
    return directions[std::clamp(y, -1, 1) + 1][std::clamp(x, -1, 1) + 1];
}

const char* hidTypeName(HidType type)
{
    constexpr const char* names[] = {"Axis", "Button", "Hat", "Motion", "Output"};
    // The names must keep the enum's order, which starts at 1.
    return names[int(type) - int(HidType::Axis)];
}

std::string hidUsageName(int usagePage, int usage)
{
    for (const auto& known : kUsageNames) {
        if (known.page == usagePage && known.usage == usage)
            return known.name;
    }
    if (usagePage == buttonPage)
        return "Button " + std::to_string(usage);
    // KEY_LEFTCTRL becomes "Key LEFTCTRL". A usage of 0 has no key name and falls through to "Page
    // 7, Usage 0".
    if (const char* key = usagePage == keyboardPage ? kernelNameOfKey(usage) : nullptr)
        return "Key " + std::string(key).substr(std::string_view("KEY_").size());
    return "Page " + std::to_string(usagePage) + ", Usage " + std::to_string(usage);
}
