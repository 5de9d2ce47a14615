// Where packets wait for the language: those of the language's UDP port, and the replies of the server in
// this program. Their thread puts each one here as it comes, without the lock, and never waits for the
// language, and a thread of the inbox hands them over in turns: one entry into the language takes what
// waits, up to a time limit, and between two packets lets in any thread that waits for the lock, so that
// the clocks' due tasks run on time whatever a peer sends. When more comes than the language can take, the
// oldest packets give way, and one line a second counts them.
#pragma once

#include "lang/io/osc/receiving.h"
#include "platform/thread_priority.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class PacketInbox {
public:
    // `reply` and `socket` answer the senders. `packets` names what comes, for the count of those that
    // gave way: "packets from the network". With a `priority`, they are handed over at that real-time
    // priority, if the system allows it.
    PacketInbox(int socket, ReplyFunc reply, const char* packets,
                std::optional<ThreadPriority> priority = std::nullopt);
    ~PacketInbox() { close(); }

    // Any thread. Costs a copy and a short lock.
    void put(std::span<const char> data, const sockaddr_in& sender);

    // Nothing is handed over after this: the turn under way, if any, ends after its packet, and what
    // still waits is dropped. Not for a holder of the language lock, since the inbox's thread may be
    // waiting to have the lock back from it, or be it; nor for two threads at once.
    void close();
    // The same without waiting for the inbox's thread, for a holder of the language lock. The thread ends
    // once it no longer waits for that holder, and the inbox must be kept until the program ends.
    void abandon();

private:
    struct Packet {
        std::vector<char> data;
        sockaddr_in sender;
    };

    void Run(std::stop_token stop);
    // Answers false when the wait ends without a packet.
    bool waitForPackets(std::chrono::milliseconds longest, const std::stop_token& stop);
    void handOver(LanguageEntry& entry, const std::stop_token& stop);
    std::optional<Packet> take();
    // Posts the count of the packets that gave way, when there are some and a second has passed since the
    // last count. Answers how long to wait before asking again, -1 ms when there is nothing to count.
    std::chrono::milliseconds reportDropped();

    const int mSocket;
    const ReplyFunc mReply;
    const char* const mPacketsName;
    std::mutex mMutex;
    std::condition_variable_any mArrived;
    std::deque<Packet> mPackets;
    size_t mBytes = 0;
    uint64_t mDropped = 0;                             // since the last count was posted
    std::chrono::steady_clock::time_point mLastReport; // of a count
    std::jthread mThread;
};
