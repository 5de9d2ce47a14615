#include "lang/io/osc/osc_primitives.h"

#include "lang/io/osc/encoding.h"
#include "lang/io/osc/receiving.h"
#include "lang/io/osc/tcp_connection.h"
#include "lang/io/osc/udp_port.h"
#include "lang/io/synthesis/internal_server.h"
#include "lang/io/synthesis/shared_controls.h"
#include "lang/runtime/core_primitives/slot_text_access.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/interpreter/program_exit.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/post/post_sink.h"

#include <arpa/inet.h>
#include <netdb.h>

namespace {

// Whether a length goes before the bytes on a connection.
enum class Framing { withLength, bare };

KroObject* netAddrOf(Argument receiver)
{
    KroObject* netAddr = receiver.asInstance(NetAddrSlot::count);
    return netAddr && receiver.asKindOf(s_netaddr->classobj) ? netAddr : nullptr;
}

std::optional<int32_t> numberIn(const KroObject* netAddr, int slot)
{
    return Argument(netAddr->slots()[slot]).asInt();
}

QZ_TcpClientPort* connectionOf(const KroObject* netAddr)
{
    return findNative<QZ_TcpClientPort>(netAddr->slots()[NetAddrSlot::connection]);
}

int sendOverConnection(const QZ_TcpClientPort* connection, std::span<const char> bytes, Framing framing)
{
    if (!connection)
        return primFailed;
    if (framing == Framing::withLength)
        sendFramed(connection->socket(), bytes);
    else
        sendall(connection->socket(), bytes);
    return primOk;
}

using Encoding = int (*)(OscWriter&, std::span<const kroslot>);

int encodeBundle(OscWriter& packet, std::span<const kroslot> slots)
{
    return makeSynthBundle(packet, slots, BundleClock::elapsed);
}

// The size that the slots take however large that is, or nothing when they cannot be encoded at all.
std::optional<size_t> measuredSize(std::span<const kroslot> slots, Encoding encode)
{
    constexpr size_t largest = size_t(1) << 30;
    for (size_t capacity = 4 * kMaxOscPacketSize; capacity <= largest; capacity *= 4) {
        std::vector<char> buffer(capacity);
        OscWriter packet(buffer.data(), capacity);
        if (encode(packet, slots) == primOk)
            return packet.size();
        if (!packet.overflowed())
            return std::nullopt;
    }
    return std::nullopt;
}

// Encodes into a packet; one that does not fit says how large it is, and fails.
int encodeWhole(OscWriter& packet, std::span<const kroslot> slots, Encoding encode, const char* what)
{
    const int failure = encode(packet, slots);
    if (failure && packet.overflowed()) {
        if (const std::optional<size_t> size = measuredSize(slots, encode))
            error("The %s takes %zu bytes, and a packet holds %zu.\n", what, *size, kMaxOscPacketSize);
    }
    return failure;
}

// Succeeds once there is a road for the bytes, whether or not they arrive.
int netAddrSend(Argument receiver, std::span<const char> bytes, Framing framing)
{
    const KroObject* netAddr = netAddrOf(receiver);
    if (!netAddr)
        return primWrongType;
    if (netAddr->slots()[NetAddrSlot::connection].isRawPointer())
        return sendOverConnection(connectionOf(netAddr), bytes, framing);
    if (!gUDPport)
        return primFailed;

    const auto address = numberIn(netAddr, NetAddrSlot::address);
    const auto port = numberIn(netAddr, NetAddrSlot::port);
    if (address == 0)
        sendToInternalServer(bytes);
    else if (address && port)
        gUDPport->send(bytes, makeSockAddr(uint32_t(*address), *port));
    else
        return primWrongType;
    return primOk;
}

int prNetAddr_Connect(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* netAddr = netAddrOf(call.receiver());
    if (!netAddr)
        return primWrongType;
    if (netAddr->isImmutable())
        return primImmutable;
    const auto address = numberIn(netAddr, NetAddrSlot::address);
    const auto port = numberIn(netAddr, NetAddrSlot::port);
    const std::optional<double> seconds = call.arg(1).asDouble();
    if (!address || !port || !seconds || !(*seconds >= 0))
        return primWrongType;
    std::string problem;
    const auto* connection =
        QZ_TcpClientPort::connect(makeSockAddr(uint32_t(*address), *port), netAddr, *seconds, problem);
    if (!connection) {
        in_addr host{htonl(uint32_t(*address))};
        char name[INET_ADDRSTRLEN] = "?";
        inet_ntop(AF_INET, &host, name, sizeof name);
        const std::string peer = std::string(name) + ":" + std::to_string(*port);
        return call.fail(problem + " connecting to " + peer + ".");
    }
    return call.store(netAddr, NetAddrSlot::connection, connection->slot());
}

int prNetAddr_Disconnect(VMGlobals* g, int numArgsPushed)
{
    const KroObject* netAddr = netAddrOf(PrimitiveCall(g, numArgsPushed).receiver());
    if (!netAddr)
        return primWrongType;
    if (QZ_TcpClientPort* connection = connectionOf(netAddr))
        connection->Close();
    return primOk;
}

int prNetAddr_SendMsg(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    qzpacket packet;
    if (int failure = encodeWhole(packet, call.argsFrom(1), makeSynthMsgWithTags, "message"))
        return failure;
    return netAddrSend(call.receiver(), packet.bytes(), Framing::withLength);
}

int prNetAddr_SendBundle(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const std::span<kroslot> bundle = call.argsFrom(1);
    const kroslot delay = bundle.front();
    if (delay.isNumber()) {
        const double now = Argument(g->thread->seconds).asDouble().value_or(0);
        bundle.front() = kroslot::computedFloat(now + delay.asNumber());
    }
    qzpacket packet;
    const int failure = encodeWhole(packet, bundle, encodeBundle, "bundle");
    bundle.front() = delay;
    return failure ? failure : netAddrSend(call.receiver(), packet.bytes(), Framing::withLength);
}

int prNetAddr_SendRaw(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = call.arg(1).asKindOf(class_rawarray);
    if (!array) {
        error("sendRaw arg must be a kind of RawArray.\n");
        return primWrongType;
    }
    // These hold addresses, which must not leave the process.
    if (array->hasSlots() || array->obj_format == obj_symbol)
        return primWrongType;
    const size_t size = size_t(array->size) * size_t(array->elementSize());
    return netAddrSend(call.receiver(), {array->data<char>(), size}, Framing::bare);
}

int prNetAddr_GetBroadcastFlag(VMGlobals* g, int numArgsPushed)
{
    int flag = 0;
    socklen_t size = sizeof flag;
    if (!gUDPport || getsockopt(gUDPport->socket(), SOL_SOCKET, SO_BROADCAST, &flag, &size) != 0)
        return primFailed;
    return PrimitiveCall(g, numArgsPushed).answer(flag != 0);
}

int prNetAddr_SetBroadcastFlag(VMGlobals* g, int numArgsPushed)
{
    const int flag = PrimitiveCall(g, numArgsPushed).arg(1).isTrue();
    if (!gUDPport || setsockopt(gUDPport->socket(), SOL_SOCKET, SO_BROADCAST, &flag, sizeof flag) != 0)
        return primFailed;
    return primOk;
}

// Also the size of what is too large to send, which is how to learn by how much.
int answerEncodedSize(PrimitiveCall call, Encoding encode)
{
    const KroObject* array = call.receiver().asArray();
    if (!array)
        return primWrongType;
    qzpacket packet;
    if (int failure = encode(packet, array->elements())) {
        const std::optional<size_t> size =
            packet.overflowed() ? measuredSize(array->elements(), encode) : std::nullopt;
        return size ? call.answer(int(std::min<size_t>(*size, INT32_MAX))) : failure;
    }
    return call.answer(packet.size());
}

int prNetAddr_BundleSize(VMGlobals* g, int numArgsPushed)
{
    return answerEncodedSize({g, numArgsPushed}, encodeBundle);
}

int prNetAddr_MsgSize(VMGlobals* g, int numArgsPushed)
{
    return answerEncodedSize({g, numArgsPushed}, makeSynthMsgWithTags);
}

int prNetAddr_UseDoubles(VMGlobals* g, int numArgsPushed)
{
    gUseDoubles = PrimitiveCall(g, numArgsPushed).arg(1).isTrue();
    return primOk;
}

int encodeByFirstElement(OscWriter& packet, std::span<const kroslot> slots)
{
    if (slots.empty())
        return primFailed;
    if (slots.front().isNumber() || slots.front().isNil())
        return makeSynthBundle(packet, slots, BundleClock::osc);
    return Argument(slots.front()).asText() ? makeSynthMsgWithTags(packet, slots) : primWrongType;
}

int prArray_OSCBytes(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = call.receiver().asArray();
    if (!array)
        return primWrongType;
    qzpacket packet;
    if (int failure = encodeWhole(packet, array->elements(), encodeByFirstElement, "packet"))
        return failure;
    g->gc->CollectIfDue();
    return call.answer(newByteArray(g, packet.bytes()));
}

int prGetHostByName(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    char name[255];
    if (int failure = slotStrVal(call.receiver(), name, sizeof name))
        return failure;
    const addrinfo hints{.ai_family = AF_INET, .ai_socktype = SOCK_DGRAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0)
        return primFailed;
    const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return call.answer(address);
}

int prGetLangPort(VMGlobals* g, int numArgsPushed)
{
    return gUDPport ? PrimitiveCall(g, numArgsPushed).answer(boundPort(gUDPport->socket())) : primFailed;
}

// Other threads still run, so no destructor may.
int prExit(VMGlobals* g, int numArgsPushed)
{
    const auto status = PrimitiveCall(g, numArgsPushed).receiver().asInteger();
    if (!status)
        return primWrongType;
    exitProgram(*status, [] {
        if (const PostSink* sink = gPostView; sink && sink->acceptsAnyThread())
            flushPostBuf();
    });
}

} // namespace

void init_OSC_primitives()
{
    QZ_TcpClientPort::closeAll();
    definePrimitives({
        {"_NetAddr_Connect", prNetAddr_Connect, 2},
        {"_NetAddr_Disconnect", prNetAddr_Disconnect, 1},
        {"_NetAddr_SendMsg", prNetAddr_SendMsg, 1, restArgs},
        {"_NetAddr_SendBundle", prNetAddr_SendBundle, 2, restArgs},
        {"_NetAddr_SendRaw", prNetAddr_SendRaw, 2},
        {"_NetAddr_GetBroadcastFlag", prNetAddr_GetBroadcastFlag, 1},
        {"_NetAddr_SetBroadcastFlag", prNetAddr_SetBroadcastFlag, 2},
        {"_NetAddr_BundleSize", prNetAddr_BundleSize, 1},
        {"_NetAddr_MsgSize", prNetAddr_MsgSize, 1},
        {"_NetAddr_UseDoubles", prNetAddr_UseDoubles, 2},
        {"_Array_OSCBytes", prArray_OSCBytes, 1},
        {"_GetHostByName", prGetHostByName, 1},
        {"_GetLangPort", prGetLangPort, 1},
        {"_Exit", prExit, 1},
        {"_BootInProcessServer", prBootInProcessServer, 1},
        {"_QuitInProcessServer", prQuitInProcessServer, 1},
        {"_AllocSharedControls", prAllocSharedControls, 2},
        {"_SetSharedControl", prSetSharedControl, 3},
        {"_GetSharedControl", prGetSharedControl, 2},
    });
    s_recvoscmsg = getsym("recvOSCmessage");
    s_recvoscbndl = getsym("recvOSCbundle");
    s_netaddr = getsym("NetAddr");
}
