// A TCP connection that a NetAddr has opened. A detached thread hands its packets to the language, and
// shares the connection with the list of open ones: so it can be closed from its own message handler, and
// the socket goes with whichever lets go last. Every function here needs the language lock.
#pragma once

#include "lang/io/osc/com_port.h"
#include "lang/runtime/memory/native_object.h"
#include "lang/runtime/memory/rooted.h"

#include <string>

class QZ_TcpClientPort : public NativeObject, public QZ_ComPort {
public:
    // Blocks until the peer answers, at most `seconds`. Null on failure, with `problem` saying why, as
    // "timed out" or "connection refused". `netAddr` is sent "prConnectionClosed" if the peer ends the
    // connection.
    static QZ_TcpClientPort* connect(const sockaddr_in& peer, KroObject* netAddr, double seconds,
                                     std::string& problem);
    static void closeAll();

    // No packet is delivered after this, and the NetAddr is not told.
    void Close();

private:
    QZ_TcpClientPort(FileDescriptor socket, const sockaddr_in& peer, KroObject* netAddr);

    void Run();
    void netAddrTcpClientNotifyFunc();

    const sockaddr_in mPeer;
    Rooted mNetAddr;
};
