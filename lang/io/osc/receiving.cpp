// Nothing here collects once a conversion has begun, so the new objects need neither roots nor barriers.
#include "lang/io/osc/receiving.h"

#include "foundation/streams/utf8.h"

#include "foundation/osc/osc_reader.h"
#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/post/post.h"

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::span<const char>;

constexpr char bundleMark[] = "#bundle";
constexpr size_t bundleHeaderSize = sizeof bundleMark + sizeof(uint64_t);

bool isBundle(Bytes packet)
{
    return packet.size() >= sizeof bundleMark
           && std::memcmp(packet.data(), bundleMark, sizeof bundleMark) == 0;
}

kroslot readArgument(VMGlobals* g, qz_msg_iter& reader, char tag)
{
    switch (tag) {
    case 'i':
        return toSlot(g, reader.geti());
    case 'f':
    case 'd':
        return kroslot::foreignFloat(reader.getd());
    case 's': {
        const char* text = reader.gets();
        return toSlot(g, getsym(text ? text : ""));
    }
    case 'b':
        return toSlot(g, newByteArray(g, reader.getBlob()));
    case 'c':
        return toSlot(g, reader.getc());
    default:
        ++reader.argIndex;
        return toSlot(g, tag);
    }
}

// Null when the address does not end. A bundle inside another counts as a message without type tags.
KroObject* ConvertOSCMessage(VMGlobals* g, Bytes message)
{
    const char* address = message.data();
    const size_t addressSize = oscStringSize(address, address + message.size());
    if (addressSize == 0)
        return nullptr;

    const Bytes rest = message.subspan(addressSize);
    qz_msg_iter reader(int(rest.size()), rest.data());
    const bool hasTags = reader.tags && !isBundle(message);
    if (!hasTags && !rest.empty())
        error("OSC messages must have type tags.  %s\n", printableText(address).c_str());
    const std::string_view tags = hasTags ? reader.tags : "";

    KroObject* array = newKroArray(g->gc, std::ssize(tags) + 1, 0, false);
    kroslot* next = array->slots();
    *next++ = kroslot::symbol(getsym(address));
    for (char tag : tags)
        *next++ = readArgument(g, reader, tag);
    array->size = int(tags.size()) + 1;
    return array;
}

// Null when the library has no such class.
KroObject* ConvertReplyAddress(VMGlobals* g, const sockaddr_in& sender)
{
    KroClass* netAddrClass = s_netaddr->classobj;
    if (!netAddrClass || numInstVars(netAddrClass) < NetAddrSlot::count)
        return nullptr;
    KroObject* netAddr = instantiateObject(g->gc, netAddrClass, 0, true, false);
    netAddr->slots()[NetAddrSlot::address] = toSlot(g, ntohl(sender.sin_addr.s_addr));
    netAddr->slots()[NetAddrSlot::port] = toSlot(g, ntohs(sender.sin_port));
    return netAddr;
}

void PerformOSCMessage(LanguageEntry& entry, Bytes packet, KroObject* netAddr)
{
    if (KroObject* message = ConvertOSCMessage(entry.globals(), packet))
        entry.send(entry.process(), s_recvoscmsg, elapsedTime(), netAddr, message);
}

// Takes the next element off the front of a bundle's body. Empty when no whole one is left.
Bytes takeElement(Bytes& body)
{
    constexpr size_t sizeWord = sizeof(int32_t);
    const int32_t size = body.size() >= sizeWord ? OSCint(body.data()) : 0;
    if (size <= 0 || size_t(size) > body.size() - sizeWord)
        return {};
    const Bytes element = body.subspan(sizeWord, size_t(size));
    body = body.subspan(sizeWord + element.size());
    return element;
}

void PerformOSCBundle(LanguageEntry& entry, Bytes packet, KroObject* netAddr)
{
    if (packet.size() < bundleHeaderSize)
        return;
    VMGlobals* g = entry.globals();
    const double time = OSCToElapsedTime(OSCtime(&packet[sizeof bundleMark]));
    std::vector<kroslot> slots{toSlot(g, entry.process()), toSlot(g, time), toSlot(g, netAddr)};
    Bytes body = packet.subspan(bundleHeaderSize);
    for (Bytes element; !(element = takeElement(body)).empty();) {
        if (KroObject* message = ConvertOSCMessage(g, element))
            slots.push_back(kroslot::object(message));
    }
    entry.sendSlots(s_recvoscbndl, slots);
}

} // namespace

KroObject* newByteArray(VMGlobals* g, Bytes bytes)
{
    KroObject* array = newKroInt8Array(g->gc, std::ssize(bytes), 0, false);
    std::ranges::copy(bytes, array->data<char>());
    array->size = int(bytes.size());
    return array;
}

void PerformOSCPacket(LanguageEntry& entry, const OSC_Packet& packet)
{
    // A flood of packets may allocate nothing but their own Arrays.
    entry.globals()->gc->CollectIfDue();
    KroObject* netAddr = ConvertReplyAddress(entry.globals(), packet.mReplyAddr.mSockAddr);
    if (isBundle(packet.mData))
        PerformOSCBundle(entry, packet.mData, netAddr);
    else
        PerformOSCMessage(entry, packet.mData, netAddr);
}

void ProcessOSCPacket(const OSC_Packet& packet, std::stop_token stop)
{
    const auto perform = [&](LanguageEntry& entry) {
        if (!stop.stop_requested())
            PerformOSCPacket(entry, packet);
    };
    enterLanguageNow(OSAccess::Denied, perform, stop);
}
