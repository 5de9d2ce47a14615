// A key that must work while the main thread is busy. Qt reads the display's events on the main thread,
// so a press that is to stop whatever keeps that thread busy would wait for it. This watch reads the same
// presses on a connection to the display of its own, on a thread of its own, and tells of them there; Qt
// still gets each press too, and handles it as usual once the main thread is free. Whichever of the two
// reads a press first tells of it, once: a loaded machine may let either lag far behind the other. It
// needs an X display: elsewhere it sees nothing, and the key works only as Qt's.
#pragma once

#include "foundation/files/file_descriptor.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class BusyKeyWatch {
public:
    // `pressed` is called once for every press of the key named by the X key symbol, alone or with Shift:
    // on the watch's thread, or in `takePress`. It must not call the watch.
    BusyKeyWatch(uint32_t keySymbol, std::function<void()> pressed);
    ~BusyKeyWatch();
    BusyKeyWatch(const BusyKeyWatch&) = delete;
    BusyKeyWatch& operator=(const BusyKeyWatch&) = delete;

    // From the main thread: a window of the program, in which presses count.
    void watchWindow(uintptr_t window);

    // From the main thread: returns once the watch has seen every press that the display had sent when
    // it was called, so that what the main thread does next for a press comes after the watch's call.
    void catchUp();

    // From the main thread, for a press of the key that it has read itself, at `time` on the display's
    // clock (as the press's event gives it): returns once `pressed` has been called for it, by the watch
    // or else now. The watch then leaves that press, and any before it, alone.
    void takePress(uint32_t time);

private:
    struct Connection;

    void run(std::stop_token stop);
    void wake() const;
    void takeRequests(Connection& display);

    const uint32_t mKeySymbol;
    const std::function<void()> mPressed;
    const FileDescriptor mWakeEvent;

    std::mutex mMutex;
    std::condition_variable mCaughtUp;
    std::vector<uintptr_t> mNewWindows;
    uint64_t mCatchUpsAsked = 0;
    uint64_t mCatchUpsDone = 0;
    bool mEnded = false;
    // The last press told of, if any: its time on the display's clock, and when it was told of.
    struct Told {
        uint32_t time;
        std::chrono::steady_clock::time_point toldAt;
    };
    std::optional<Told> mLastTold;

    std::jthread mThread;
};
