// Who sent a packet, and how to answer. Replies are sent on the driver thread.
#pragma once

#include "server/server.h"

#include <netinet/in.h>
#include <span>

namespace server {

inline void null_reply_func(ReplyAddress*, const char*, int) {}

struct ReplyAddress {
    sockaddr_in mSockAddr{}; // all zero for the host program
    int32_t mSockAddrLen = 0;
    int32_t mSocket = 0;
    ReplyFunc mReplyFunc = null_reply_func;
    void* mReplyContext = nullptr;
    uint64_t mConnection = 0; // names a TCP connection; unlike its socket's number it is never reused

    void Send(std::span<const char> packet)
    {
        mReplyFunc(this, packet.data(), static_cast<int>(packet.size()));
    }
};

// Whether two addresses are one client.
inline bool operator==(const ReplyAddress& a, const ReplyAddress& b)
{
    return a.mSockAddr.sin_family == b.mSockAddr.sin_family && a.mSockAddr.sin_port == b.mSockAddr.sin_port
           && a.mSockAddr.sin_addr.s_addr == b.mSockAddr.sin_addr.s_addr && a.mSocket == b.mSocket
           && a.mConnection == b.mConnection;
}

} // namespace server
