// Where the packets of the language's UDP port wait for the language. The port's thread puts each one here
// as it comes, without the lock, and a thread of the inbox hands them over in turns: one entry into the
// language takes what waits, up to a time limit, and between two packets lets in any thread that waits for
// the lock, so that the clocks' due tasks run on time whatever a peer sends. When the network brings more
// than the language can take, the oldest packets give way, and one line a second counts them.
#pragma once

#include "lang/io/osc/receiving.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class PacketInbox {
public:
    // `reply` and `socket` answer the senders.
    PacketInbox(int socket, ReplyFunc reply);
    // Drops what still waits, once the turn under way, if any, is over.
    ~PacketInbox();

    // For the port's thread.
    void put(std::span<const char> data, const sockaddr_in& sender);
    // Posts the count of the packets that gave way, when there are some and a second has passed since the
    // last count. Answers how many milliseconds to wait before asking again, -1 for as long as one likes.
    int reportDropped();

private:
    struct Packet {
        std::vector<char> data;
        sockaddr_in sender;
    };

    void Run(std::stop_token stop);
    void handOver(LanguageEntry& entry, const std::stop_token& stop);
    std::optional<Packet> take();

    const int mSocket;
    const ReplyFunc mReply;
    std::mutex mMutex;
    std::condition_variable_any mArrived;
    std::deque<Packet> mPackets;
    size_t mBytes = 0;
    uint64_t mDropped = 0;                             // since the last count was posted
    std::chrono::steady_clock::time_point mLastReport; // of a count
    std::jthread mThread;
};
