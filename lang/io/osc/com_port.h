// What the UDP port and a TCP connection share: a socket, read by a thread that hands each packet to the
// language together with a way to answer it.
#pragma once

#include "lang/io/osc/receiving.h"
#include "platform/network/socket.h"

class QZ_ComPort {
public:
    int socket() const { return mSocket.get(); }

protected:
    QZ_ComPort(FileDescriptor socket, ReplyFunc reply) : mSocket(std::move(socket)), mReplyFunc(reply) {}

    // Ends the thread's wait, be it for the socket or for the language. Nothing is delivered after this.
    void stop()
    {
        mStopped.request_stop();
        mSocketWait.raise();
    }

    void deliver(std::span<const char> data, const sockaddr_in& sender) const
    {
        ProcessOSCPacket({data, {sender, sizeof sender, socket(), mReplyFunc}}, mStopped.get_token());
    }

    StopSignal mSocketWait;
    std::stop_source mStopped;

private:
    const FileDescriptor mSocket;
    const ReplyFunc mReplyFunc;
};
