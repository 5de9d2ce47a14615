// How a received OSC packet reaches the language: as Arrays, in one "recvOSCmessage" or "recvOSCbundle"
// to the process. Anyone on the network can send the bytes, so none of them is trusted; what is malformed
// is dropped or reads as empty values.
#pragma once

#include <netinet/in.h>
#include <span>
#include <stop_token>

struct KroObject;
struct KroSymbol;
struct VMGlobals;

// Looked up for each compiled library.
inline KroSymbol *s_recvoscmsg, *s_recvoscbndl, *s_netaddr;

// The slots with which a NetAddr begins.
struct NetAddrSlot {
    enum { address, port, connection, count };
};

struct ReplyAddress;
using ReplyFunc = void (*)(const ReplyAddress&, std::span<const char> reply);

// A packet's sender, all zero for the in-process server. The language learns only its address and port.
struct ReplyAddress {
    sockaddr_in mSockAddr{};
    int mSockAddrLen = 0;
    int mSocket = 0;
    ReplyFunc mReplyFunc = nullptr;
};

// The bytes stay with the thread that read them.
struct OSC_Packet {
    std::span<const char> mData;
    ReplyAddress mReplyAddr;
};

// From any thread that does not hold the language lock. The packet is dropped when no library is
// compiled, or when `stop` is requested before its turn comes.
void ProcessOSCPacket(const OSC_Packet& packet, std::stop_token stop = {});

class LanguageEntry;
// The same for a caller that is inside the language already.
void PerformOSCPacket(LanguageEntry& entry, const OSC_Packet& packet);

// A new Int8Array, made without collecting.
KroObject* newByteArray(VMGlobals* g, std::span<const char> bytes);
