/*
 * Sends the same prepared OSC bundle over and over to a UDP port on the loopback address, from a
 * thread that starts with the object and is joined when it is destroyed. The sending thread and
 * its owner share only an atomic stop flag and an atomic count of bundles, which also sets the
 * pace.
 */
#include "tests/lang/io/flooding_peer.h"

#include "foundation/streams/byte_order.h"

#include <chrono>
#include <cstring>
#include <string>

namespace test {
namespace {

constexpr int kMessagesPerBundle = 4000;

// 64 kB: a bundle of messages "/flood" without arguments.
std::string floodBundle()
{
    // Twelve bytes, as OSC pads each string with zeros to a multiple of four. With its size in
    // front a message takes 16, so the bundle is 16 + 4000 * 16 = 64016 bytes, which still fits
    // one UDP datagram.
    const char message[] = "/flood\0\0,\0\0\0";
    const size_t messageSize = sizeof message - 1;
    // The length is given because the text contains zeros; the time tag of 1 means at once.
    std::string bundle("#bundle\0\0\0\0\0\0\0\0\1", 16);
    char size[4];
    storeBigEndian(size, uint32_t(messageSize));
    for (int i = 0; i < kMessagesPerBundle; ++i)
        bundle.append(size, 4).append(message, messageSize);
    return bundle;
}

} // namespace

FloodingPeer::FloodingPeer(int port, int bundlesPerSecond)
{
    mThread = std::thread([this, port, bundlesPerSecond] {
        const FileDescriptor socket = makeUdpSocket();
        const sockaddr_in language = makeSockAddr(INADDR_LOOPBACK, port);
        const std::string bundle = floodBundle();
        const auto start = std::chrono::steady_clock::now();
        while (!mStop) {
            // Paced by the clock, so that the rate holds however long each send takes.
            if (bundlesPerSecond > 0
                && std::chrono::steady_clock::now() - start
                       < std::chrono::microseconds(mSent * 1'000'000 / bundlesPerSecond)) {
                std::this_thread::yield();
                continue;
            }
            sendallto(socket.get(), bundle, language);
            ++mSent;
        }
    });
}

FloodingPeer::~FloodingPeer()
{
    // Must come before the join, which would otherwise wait for a loop that never ends.
    mStop = true;
    mThread.join();
}

} // namespace test
