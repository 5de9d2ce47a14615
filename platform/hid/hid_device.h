// The machine's input devices, found by libudev and read by libevdev. No call waits for a device, and one
// that is unplugged simply falls silent. One thread at a time.
#pragma once

#include "foundation/files/file_descriptor.h"
#include "platform/hid/hid_usage.h"

#include <vector>

struct libevdev;

struct HidDescription {
    std::string manufacturer;
    std::string product;
    std::string serial;
    int vendorID = 0;
    int productID = 0;
    int version = 0;
    int32_t locationID = 0;
    int usagePage = desktopPage;
    int usage = 0;
    std::vector<HidElement> elements;
};

class HidDevice {
public:
    // Those that we may read, in the order of their nodes.
    static std::vector<HidDevice> openAll();

    const HidDescription& description() const { return mDescription; }

    // The value of each element, as of the last read.
    std::vector<HidEvent> currentValues() const;
    // What has happened since the last read.
    std::vector<HidEvent> readEvents();
    // 0, or the system's error number.
    int write(const HidEvent& event);

private:
    static std::optional<HidDevice> open(const std::string& node, std::string manufacturer);
    HidEvent stateOf(unsigned eventType, unsigned code) const;

    FileDescriptor mNode;
    std::unique_ptr<libevdev, void (*)(libevdev*)> mEvents{nullptr, nullptr};
    HidDescription mDescription;
};
