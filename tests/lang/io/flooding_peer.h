// A peer that floods the language's UDP port with bundles of thousands of messages, from a thread of its
// own, for as long as it lives.
#pragma once

#include "platform/network/socket.h"

#include <atomic>
#include <thread>

namespace test {

class FloodingPeer {
public:
    // `bundlesPerSecond` of 0 sends as fast as the socket takes them.
    explicit FloodingPeer(int port, int bundlesPerSecond = 0);
    ~FloodingPeer();

    long bundlesSent() const { return mSent; }

private:
    std::atomic<bool> mStop = false;
    std::atomic<long> mSent = 0;
    std::thread mThread;
};

} // namespace test
