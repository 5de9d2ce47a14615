// The primitives of HIDDeviceService. A device is named by its location ID and an element by its cookie.
// The list and the timer are touched only under the language lock.
#include "foundation/memory/lasting.h"
#include "lang/io/devices/class_message.h"
#include "lang/io/devices/devices.h"
#include "lang/io/devices/polling_timer.h"
#include "lang/io/hid/hid_state.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"
#include "platform/hid/hid_device.h"

#include <algorithm>

namespace {

// An open device together with what is known of its elements. `state` learns of new events only
// through `catchUp`.
struct ListedDevice {
    explicit ListedDevice(HidDevice opened) : device(std::move(opened)), state(device.currentValues()) {}

    const HidDescription& description() const { return device.description(); }

    // The pointer leads into the device's own description, so it must not be kept once the list
    // may change. Null stands for an unknown cookie.
    const HidElement* findElement(int32_t cookie) const
    {
        const auto found = std::ranges::find(description().elements, cookie, &HidElement::cookie);
        return found != description().elements.end() ? &*found : nullptr;
    }

    void catchUp()
    {
        for (const HidEvent& event : device.readEvents())
            state.record(event);
    }

    // Declared before `state`, because members are built in this order and `state` is made from
    // the device's current values.
    HidDevice device;
    HidState state;
};

struct Service {
    std::vector<ListedDevice> devices;
    PollingTimer timer;
};

Service& service()
{
    return lasting<Service>();
}

// A message may rebuild or release the list, so no device is held across one.
void deliverEvents(LanguageEntry& entry)
{
    // The index and the size are looked up afresh in each round, since the message sent in the
    // last one may have changed the list. Each device gives up at most one event per firing: with
    // three events waiting, the last goes out at the third firing.
    for (size_t i = 0; i < service().devices.size(); ++i) {
        ListedDevice& listed = service().devices[i];
        // Reads all that the device has to tell, so `state` holds the latest values even when just
        // one event is delivered.
        listed.catchUp();
        const std::optional<HidEvent> event = listed.state.takeEvent();
        const HidElement* element = event ? listed.findElement(event->cookie) : nullptr;
        if (!element)
            continue;
        const HidDescription& device = listed.description();
        sendToClass(entry, "HIDDeviceService", "prHidAction", device.vendorID, device.productID,
                    device.locationID, event->cookie, element->calibrate(event->value));
    }
}

int prHIDBuildDeviceList(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    std::optional<int32_t> usagePage, usage;
    if (int failure = call.read(usagePage, usage))
        return failure;
    // Nil and 0 both match everything. A usage page of 1 with a nil usage lists every device of
    // page 1.
    const auto matches = [](std::optional<int32_t> wanted, int actual) {
        return wanted.value_or(0) == 0 || wanted == actual;
    };

    std::vector<ListedDevice>& devices = service().devices;
    // The old list is gone from here on, even if no device matches and the answer is nil. The
    // timer is left alone, so if it runs, it goes on with the new list.
    devices.clear();
    for (HidDevice& device : HidDevice::openAll()) {
        if (matches(usagePage, device.description().usagePage) && matches(usage, device.description().usage))
            devices.emplace_back(std::move(device));
    }
    if (devices.empty()) {
        post("no HID devices found\n");
        return call.answerNil();
    }
    return call.answer(newArrayFrom(g, devices, [g](const ListedDevice& listed) {
        const HidDescription& device = listed.description();
        return newArrayOf(g, device.manufacturer, device.product,
                          hidUsageName(device.usagePage, device.usage), device.vendorID, device.productID,
                          device.locationID, device.version, device.serial);
    }));
}

// Makes a primitive of an operation on the device that its first argument names.
template <int (*operation)(const PrimitiveCall&, ListedDevice&)>
int withDevice(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    int32_t locationID;
    if (int failure = call.read(locationID))
        return failure;
    // The first device with this location ID is taken.
    for (ListedDevice& listed : service().devices) {
        if (listed.description().locationID == locationID) {
            // Events that have arrived are recorded before the operation runs. So `prHIDGetValue`
            // sees the newest value, and an element that is queued now does not get the events
            // from before.
            listed.catchUp();
            return operation(call, listed);
        }
    }
    return primFailed;
}

int prHIDGetElementListSize(const PrimitiveCall& call, ListedDevice& listed)
{
    return call.answer(listed.description().elements.size());
}

// Fills the array that the caller passes in and answers that same array.
int prHIDBuildElementList(const PrimitiveCall& call, ListedDevice& listed)
{
    KroObject* list = call.arg(2).asArray();
    if (!list)
        return primWrongType;
    const std::vector<HidElement>& elements = listed.description().elements;
    // The shorter of the two sets the end: an array of 10 gets the first 10 of 14 elements, and an
    // array of 20 keeps its last 6 slots as they were.
    for (int i = 0; i < list->size && i < std::ssize(elements); ++i) {
        const HidElement& element = elements[i];
        const KroObject* row =
            newArrayOf(call.globals(), std::string_view(hidTypeName(element.type)),
                       hidUsageName(element.usagePage, element.usage), element.cookie, element.min,
                       element.max, element.type, element.usagePage, element.usage);
        if (int failure = call.store(list, i, row))
            return failure;
    }
    return call.answer(list);
}

int prHIDGetValue(const PrimitiveCall& call, ListedDevice& listed)
{
    int32_t cookie;
    // Argument 1 is the location ID, which `withDevice` has already read.
    if (int failure = call.readFrom(2, cookie))
        return failure;
    // This check has to come before `valueOf`, which looks the cookie up with `at` and throws for
    // one that it doesn't know.
    const HidElement* element = listed.findElement(cookie);
    if (!element)
        return call.answerNil();
    const int32_t value = listed.state.valueOf(cookie);
    // Only elements of the desktop page are calibrated, and of these neither buttons nor hat
    // switches. The others answer the raw value.
    const bool isCalibrated = element->type != HidType::Button && element->usagePage == desktopPage
                              && element->usage != hatSwitchUsage;
    return call.answer(isCalibrated ? element->calibrate(value) : value);
}

int prHIDSetValue(const PrimitiveCall& call, ListedDevice& listed)
{
    HidEvent event;
    if (int failure = call.readFrom(2, event.cookie, event.value))
        return failure;
    // An unknown cookie answers nil and nothing is written. The written value is not recorded in
    // `state`, so `prHIDGetValue` shows it only after the device has reported it as an event.
    return listed.findElement(event.cookie) ? call.answer(listed.device.write(event)) : call.answerNil();
}

template <bool isQueued>
int queueDevice(const PrimitiveCall&, ListedDevice& listed)
{
    // Taking an element off the queue also discards its waiting events, so after
    // `queueDevice<false>` none of this device's events is left to deliver.
    for (const HidElement& element : listed.description().elements)
        listed.state.setQueued(element.cookie, isQueued);
    return primOk;
}

template <bool isQueued>
int queueElement(const PrimitiveCall& call, ListedDevice& listed)
{
    int32_t cookie;
    if (int failure = call.readFrom(2, cookie))
        return failure;
    // `setQueued` throws for an unknown cookie, so such a cookie has to fail here.
    if (!listed.findElement(cookie))
        return primFailed;
    listed.state.setQueued(cookie, isQueued);
    return primOk;
}

constexpr PrimitiveHandler prHIDQueueDevice = withDevice<queueDevice<true>>;
constexpr PrimitiveHandler prHIDDequeueDevice = withDevice<queueDevice<false>>;
constexpr PrimitiveHandler prHIDQueueElement = withDevice<queueElement<true>>;
constexpr PrimitiveHandler prHIDDequeueElement = withDevice<queueElement<false>>;

int prHIDReleaseDeviceList(VMGlobals*, int)
{
    releaseHIDDevices();
    return primOk;
}

int prHIDRunEventLoop(VMGlobals* g, int numArgsPushed)
{
    double period;
    if (int failure = PrimitiveCall(g, numArgsPushed).read(period))
        return failure;
    // Until this is called, queued events just wait in each `HidState`, where the oldest give way
    // once the queue is full.
    service().timer.start(period, deliverEvents);
    return primOk;
}

int prHIDStopEventLoop(VMGlobals*, int)
{
    service().timer.stop();
    return primOk;
}

} // namespace

// Stops the timer as well as emptying the list, so a list built afterwards delivers no events
// until `prHIDRunEventLoop` is called again.
void releaseHIDDevices()
{
    service().timer.stop();
    service().devices.clear();
}

void initHIDPrimitives()
{
    // Drops the list and the timer that an earlier round of the language may have left.
    releaseHIDDevices();
    // The counts include the receiver: `_HIDSetValue` takes 4, which are the receiver, location
    // ID, cookie and value.
    definePrimitives({
        {"_HIDBuildDeviceList", prHIDBuildDeviceList, 3},
        {"_HIDGetElementListSize", withDevice<prHIDGetElementListSize>, 2},
        {"_HIDBuildElementList", withDevice<prHIDBuildElementList>, 3},
        {"_HIDGetValue", withDevice<prHIDGetValue>, 3},
        {"_HIDSetValue", withDevice<prHIDSetValue>, 4},
        {"_HIDReleaseDeviceList", prHIDReleaseDeviceList, 1},
        {"_HIDRunEventLoop", prHIDRunEventLoop, 2},
        {"_HIDStopEventLoop", prHIDStopEventLoop, 1},
        {"_HIDQueueDevice", prHIDQueueDevice, 2},
        {"_HIDDequeueDevice", prHIDDequeueDevice, 2},
        {"_HIDDequeueElement", prHIDDequeueElement, 3},
        {"_HIDQueueElement", prHIDQueueElement, 3},
    });
}
