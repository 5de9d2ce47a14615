#include "platform/hid/hid_device.h"

#include "platform/stable_id.h"

#include <cerrno>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <libudev.h>
#include <map>

namespace {

template <class Object>
using OwnedUdev = std::unique_ptr<Object, Object* (*)(Object*)>;

std::string textOrEmpty(const char* text)
{
    return text ? text : "";
}

std::string manufacturerOf(udev_device* device)
{
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    return textOrEmpty(usb ? udev_device_get_sysattr_value(usb, "manufacturer") : nullptr);
}

// The event nodes, each with the name of its maker.
std::map<std::string, std::string> listNodes()
{
    const OwnedUdev<udev> context(udev_new(), udev_unref);
    const OwnedUdev<udev_enumerate> search(udev_enumerate_new(context.get()), udev_enumerate_unref);
    if (!search)
        return {};
    udev_enumerate_add_match_subsystem(search.get(), "input");
    udev_enumerate_add_match_sysname(search.get(), "event*");
    udev_enumerate_scan_devices(search.get());

    std::map<std::string, std::string> nodes;
    for (auto* entry = udev_enumerate_get_list_entry(search.get()); entry;
         entry = udev_list_entry_get_next(entry)) {
        const OwnedUdev<udev_device> device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)), udev_device_unref);
        if (const char* node = device ? udev_device_get_devnode(device.get()) : nullptr)
            nodes[node] = manufacturerOf(device.get());
    }
    return nodes;
}

int usageOf(const libevdev* events)
{
    constexpr struct {
        unsigned type, code;
        int usage;
    } signs[] = {
        {EV_KEY, BTN_GAMEPAD, gamePadUsage}, {EV_KEY, BTN_JOYSTICK, joystickUsage},
        {EV_KEY, BTN_MOUSE, mouseUsage},     {EV_KEY, KEY_A, keyboardUsage},
        {EV_ABS, ABS_X, multiAxisUsage},     {EV_REL, REL_RX, multiAxisUsage},
    };
    for (const auto& sign : signs) {
        if (libevdev_has_event_code(events, sign.type, sign.code))
            return sign.usage;
    }
    return 0;
}

std::vector<HidElement> elementsOf(const libevdev* events)
{
    std::vector<HidElement> elements;
    int numButtons = 0;
    for (const unsigned type : {EV_ABS, EV_REL, EV_KEY, EV_LED}) {
        for (int code = 0; code <= libevdev_event_type_get_max(type); ++code) {
            auto element =
                libevdev_has_event_code(events, type, code) ? hidElementFor(type, code) : std::nullopt;
            if (!element)
                continue;
            if (element->type == HidType::Axis) {
                element->min = libevdev_get_abs_minimum(events, code);
                element->max = libevdev_get_abs_maximum(events, code);
            }
            if (element->usagePage == buttonPage)
                element->usage = ++numButtons;
            elements.push_back(*element);
        }
    }
    return elements;
}

bool isKeyRepeat(const input_event& event)
{
    return event.type == EV_KEY && event.value > 1;
}

} // namespace

std::vector<HidDevice> HidDevice::openAll()
{
    std::vector<HidDevice> devices;
    for (const auto& [node, manufacturer] : listNodes()) {
        if (auto device = open(node, manufacturer))
            devices.push_back(std::move(*device));
    }
    return devices;
}

std::optional<HidDevice> HidDevice::open(const std::string& node, std::string manufacturer)
{
    HidDevice device;
    for (const int access : {O_RDWR, O_RDONLY}) {
        if (!device.mNode)
            device.mNode.reset(::open(node.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    }
    libevdev* events = nullptr;
    if (!device.mNode || libevdev_new_from_fd(device.mNode.get(), &events) != 0)
        return std::nullopt;
    device.mEvents = {events, libevdev_free};
    device.mDescription = {.manufacturer = std::move(manufacturer),
                           .product = textOrEmpty(libevdev_get_name(events)),
                           .serial = textOrEmpty(libevdev_get_uniq(events)),
                           .vendorID = libevdev_get_id_vendor(events),
                           .productID = libevdev_get_id_product(events),
                           .version = libevdev_get_id_version(events),
                           .locationID = stableId(textOrEmpty(libevdev_get_phys(events)) + node),
                           .usage = usageOf(events),
                           .elements = elementsOf(events)};
    return device;
}

HidEvent HidDevice::stateOf(unsigned eventType, unsigned code) const
{
    const auto valueOf = [&](unsigned axis) {
        return libevdev_get_event_value(mEvents.get(), eventType, axis);
    };
    if (!isHatAxis(eventType, code))
        return {int32_t(eventType * kHidCodesPerType + code), valueOf(code)};
    const unsigned x = code - code % 2;
    return {int32_t(eventType * kHidCodesPerType + x), hatDirection(valueOf(x), valueOf(x + 1))};
}

std::vector<HidEvent> HidDevice::currentValues() const
{
    std::vector<HidEvent> values;
    for (const HidElement& element : mDescription.elements)
        values.push_back(stateOf(element.cookie / kHidCodesPerType, element.cookie % kHidCodesPerType));
    return values;
}

// When the kernel's queue has overflowed, libevdev makes up the events that lead to the present state.
std::vector<HidEvent> HidDevice::readEvents()
{
    std::vector<HidEvent> events;
    for (bool isCatchingUp = false;;) {
        input_event event;
        const int status = libevdev_next_event(
            mEvents.get(), isCatchingUp ? LIBEVDEV_READ_FLAG_SYNC : LIBEVDEV_READ_FLAG_NORMAL, &event);
        if (status < 0 && !isCatchingUp)
            return events;
        isCatchingUp = status == LIBEVDEV_READ_STATUS_SYNC;
        if (status < 0 || isKeyRepeat(event))
            continue;
        if (isHatAxis(event.type, event.code))
            events.push_back(stateOf(event.type, event.code));
        else
            events.push_back({event.type * kHidCodesPerType + event.code, event.value});
    }
}

int HidDevice::write(const HidEvent& event)
{
    if (event.cookie / kHidCodesPerType != EV_LED)
        return EINVAL;
    return -libevdev_kernel_set_led_value(mEvents.get(), event.cookie % kHidCodesPerType,
                                          event.value ? LIBEVDEV_LED_ON : LIBEVDEV_LED_OFF);
}
