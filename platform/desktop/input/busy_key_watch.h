// A key that must work while the main thread is busy. Qt reads the display's events on the main thread,
// so a press that is to stop whatever keeps that thread busy would wait for it. This watch reads the same
// presses on a connection to the display of its own, on a thread of its own, and tells of them there; Qt
// still gets each press too, and handles it as usual once the main thread is free. It needs an X display:
// elsewhere it sees nothing, and the key works only as Qt's.
#pragma once

#include "foundation/files/file_descriptor.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class BusyKeyWatch {
public:
    // `pressed` is called on the watch's thread at every press of the key named by the X key symbol,
    // alone or with Shift.
    BusyKeyWatch(uint32_t keySymbol, std::function<void()> pressed);
    ~BusyKeyWatch();
    BusyKeyWatch(const BusyKeyWatch&) = delete;
    BusyKeyWatch& operator=(const BusyKeyWatch&) = delete;

    // From the main thread: a window of the program, in which presses count.
    void watchWindow(uintptr_t window);

    // From the main thread: returns once the watch has seen every press that the display had sent when
    // it was called, so that what the main thread does next for a press comes after the watch's call.
    void catchUp();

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

    std::jthread mThread;
};
