#include "platform/desktop/input/busy_key_watch.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <xcb/xcb.h>

namespace {

// A press with one of these is another key's business.
constexpr uint16_t otherModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// A watch that cannot reach the display must not hold the main thread up for longer.
constexpr auto catchUpPatience = std::chrono::milliseconds(200);

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

} // namespace

struct BusyKeyWatch::Connection {
    xcb_connection_t* const link = xcb_connect(nullptr, nullptr);
    std::vector<xcb_keycode_t> keyCodes;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { xcb_disconnect(link); }

    bool works() const { return !xcb_connection_has_error(link); }

    // The keyboard's mapping may change while the program runs, and the display then says so.
    void findKeyCodes(uint32_t keySymbol)
    {
        const xcb_setup_t* setup = xcb_get_setup(link);
        const int first = setup->min_keycode;
        const int count = setup->max_keycode - first + 1;
        const ReplyPointer<xcb_get_keyboard_mapping_reply_t> mapping(
            xcb_get_keyboard_mapping_reply(link, xcb_get_keyboard_mapping(link, first, count), nullptr),
            &std::free);
        keyCodes.clear();
        if (!mapping)
            return;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perCode = mapping->keysyms_per_keycode;
        for (int i = 0; i < count; ++i) {
            const xcb_keysym_t* own = symbols + i * perCode;
            if (std::find(own, own + perCode, keySymbol) != own + perCode)
                keyCodes.push_back(xcb_keycode_t(first + i));
        }
    }

    // The press's time, if the event is a press of the key.
    std::optional<uint32_t> pressOfKey(const xcb_generic_event_t& event) const
    {
        if ((event.response_type & 0x7F) != XCB_KEY_PRESS)
            return std::nullopt;
        const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
        if ((press.state & otherModifiers) || std::ranges::count(keyCodes, press.detail) == 0)
            return std::nullopt;
        return press.time;
    }

    // Every event that the display sent before it answers has then arrived.
    void roundTrip() { std::free(xcb_get_input_focus_reply(link, xcb_get_input_focus(link), nullptr)); }
};

BusyKeyWatch::BusyKeyWatch(uint32_t keySymbol, std::function<void()> pressed)
    : mKeySymbol(keySymbol),
      mPressed(std::move(pressed)),
      mWakeEvent(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      mThread([this](std::stop_token stop) { run(stop); })
{
}

BusyKeyWatch::~BusyKeyWatch()
{
    mThread.request_stop();
    wake();
    mThread.join();
}

void BusyKeyWatch::watchWindow(uintptr_t window)
{
    {
        const std::lock_guard lock(mMutex);
        mNewWindows.push_back(window);
    }
    wake();
}

void BusyKeyWatch::catchUp()
{
    std::unique_lock lock(mMutex);
    const uint64_t asked = ++mCatchUpsAsked;
    wake();
    mCaughtUp.wait_for(lock, catchUpPatience, [&] { return mEnded || mCatchUpsDone >= asked; });
}

void BusyKeyWatch::takePress(uint32_t time)
{
    // The display's clock counts milliseconds in 32 bits and wraps around, so the difference of two times
    // says which came first only while they are less than 24 days apart.
    constexpr auto comparable = std::chrono::days(20);
    const std::lock_guard lock(mMutex);
    const auto now = std::chrono::steady_clock::now();
    if (mLastTold && now - mLastTold->toldAt < comparable && int32_t(time - mLastTold->time) <= 0)
        return;
    mLastTold = {time, now};
    mPressed();
}

void BusyKeyWatch::wake() const
{
    eventfd_write(mWakeEvent.get(), 1);
}

void BusyKeyWatch::run(std::stop_token stop)
{
    Connection display;
    if (display.works())
        display.findKeyCodes(mKeySymbol);
    while (!stop.stop_requested() && display.works()) {
        pollfd sources[] = {{.fd = xcb_get_file_descriptor(display.link), .events = POLLIN},
                            {.fd = mWakeEvent.get(), .events = POLLIN}};
        poll(sources, std::size(sources), -1);
        eventfd_t wakeUps;
        eventfd_read(mWakeEvent.get(), &wakeUps);
        takeRequests(display);
    }
    const std::lock_guard lock(mMutex);
    mEnded = true;
    mCaughtUp.notify_all();
}

void BusyKeyWatch::takeRequests(Connection& display)
{
    std::vector<uintptr_t> windows;
    uint64_t catchUps;
    {
        const std::lock_guard lock(mMutex);
        windows.swap(mNewWindows);
        catchUps = mCatchUpsAsked;
    }
    // A window that has gone meanwhile only earns an error, which is ignored below.
    constexpr uint32_t presses = XCB_EVENT_MASK_KEY_PRESS;
    for (const uintptr_t window : windows)
        xcb_change_window_attributes(display.link, xcb_window_t(window), XCB_CW_EVENT_MASK, &presses);
    if (catchUps > mCatchUpsDone)
        display.roundTrip();
    xcb_flush(display.link);

    while (xcb_generic_event_t* event = xcb_poll_for_event(display.link)) {
        if (const std::optional<uint32_t> time = display.pressOfKey(*event))
            takePress(*time);
        else if ((event->response_type & 0x7F) == XCB_MAPPING_NOTIFY)
            display.findKeyCodes(mKeySymbol);
        std::free(event);
    }

    const std::lock_guard lock(mMutex);
    mCatchUpsDone = catchUps;
    mCaughtUp.notify_all();
}
