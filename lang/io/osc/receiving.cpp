// Nothing here collects once a conversion has begun, so the new objects need neither roots nor barriers.
#include "lang/io/osc/receiving.h"

#include "foundation/streams/utf8.h"

#include "foundation/osc/osc_reader.h"
#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/post/repeated_posts.h"

#include <arpa/inet.h>

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::span<const char>;

// The terminating zero belongs to the mark, which makes it 8 bytes, so "#bundles" does not match.
// With the 8-byte time tag the header is 16 bytes.
constexpr char bundleMark[] = "#bundle";
constexpr size_t bundleHeaderSize = sizeof bundleMark + sizeof(uint64_t);

bool isBundle(Bytes packet)
{
    return packet.size() >= sizeof bundleMark
           && std::memcmp(packet.data(), bundleMark, sizeof bundleMark) == 0;
}

// Each read moves the reader on, so arguments must be read in the order of their tags. A tag
// without a case of its own is answered as the tag character itself, and only the index moves on,
// as no data is read for it.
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

// Whether the data that an argument of this tag reads is all there. Tags that read no data always are.
bool isWhole(const qz_msg_iter& reader, char tag)
{
    const size_t left = size_t(reader.endPos - reader.readPos);
    switch (tag) {
    case 'i':
    case 'f':
    case 'c':
        return left >= sizeof(int32_t);
    case 'd':
        return left >= sizeof(double);
    case 's':
        return oscStringSize(reader.readPos, reader.endPos) > 0;
    case 'b': {
        const int32_t size = left >= sizeof(int32_t) ? OSCint(reader.readPos) : -1;
        // The size is tested for a negative value before it becomes a size_t, which would make it
        // huge. A blob of 5 bytes needs 4 for its size and 8 with its padding, so 12 must be left.
        return size >= 0 && sizeof(int32_t) + roundUpTo(size_t(size), 4) <= left;
    }
    default:
        return true;
    }
}

std::string describeSender(const sockaddr_in& sender)
{
    char host[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &sender.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(sender.sin_port));
}

// Null when the address does not end, or the data ends before the type tags do: no listener hears made-up
// values. A bundle inside another counts as a message without type tags.
KroObject* ConvertOSCMessage(VMGlobals* g, Bytes message, const sockaddr_in& sender)
{
    const char* address = message.data();
    const size_t addressSize = oscStringSize(address, address + message.size());
    // The address is used below as a zero-terminated string, so nothing may read it before its end
    // has been found.
    if (addressSize == 0)
        return nullptr;

    const Bytes rest = message.subspan(addressSize);
    qz_msg_iter reader(int(rest.size()), rest.data());
    // After the mark of a nested bundle comes its time tag, whose bytes could look like type tags.
    const bool hasTags = reader.tags && !isBundle(message);
    // A message without tags is complained of but still delivered, as an Array of its address
    // alone. One that ends after its address has no arguments to lose and passes in silence.
    if (!hasTags && !rest.empty())
        errorRepeatable("OSC messages must have type tags.  %s from %s", printableText(address).c_str(),
                        describeSender(sender).c_str());
    const std::string_view tags = hasTags ? reader.tags : "";

    KroObject* array = newKroArray(g->gc, std::ssize(tags) + 1, 0, false);
    kroslot* next = array->slots();
    *next++ = kroslot::symbol(getsym(address));
    bool whole = true;
    for (char tag : tags) {
        // Tested before the read, which moves the position. Once one argument is cut short,
        // `whole` stays false for the rest, and the filled Array is given up below.
        whole = whole && isWhole(reader, tag);
        *next++ = readArgument(g, reader, tag);
    }
    array->size = int(tags.size()) + 1;
    if (!whole || reader.malformed) {
        errorRepeatable("The OSC message %s from %s ends before its arguments do, and was dropped.",
                        printableText(address).c_str(), describeSender(sender).c_str());
        return nullptr;
    }
    return array;
}

// Null when the library has no such class.
KroObject* ConvertReplyAddress(VMGlobals* g, const sockaddr_in& sender)
{
    KroClass* netAddrClass = s_netaddr->classobj;
    // The slots are written by number below, so an object with fewer than these three would be
    // written past its end.
    if (!netAddrClass || numInstVars(netAddrClass) < NetAddrSlot::count)
        return nullptr;
    KroObject* netAddr = instantiateObject(g->gc, netAddrClass, 0, true, false);
    netAddr->slots()[NetAddrSlot::address] = toSlot(g, ntohl(sender.sin_addr.s_addr));
    netAddr->slots()[NetAddrSlot::port] = toSlot(g, ntohs(sender.sin_port));
    return netAddr;
}

void PerformOSCMessage(LanguageEntry& entry, Bytes packet, KroObject* netAddr, const sockaddr_in& sender)
{
    if (KroObject* message = ConvertOSCMessage(entry.globals(), packet, sender))
        entry.send(entry.process(), s_recvoscmsg, elapsedTime(), netAddr, message);
}

// Takes the next element off the front of a bundle's body. Empty when no whole one is left.
Bytes takeElement(Bytes& body)
{
    constexpr size_t sizeWord = sizeof(int32_t);
    // A body too short for a size word counts as size 0, which also keeps the subtraction below
    // from wrapping. With 20 bytes and a size word of 12, the element is bytes 4 to 15, and 4
    // bytes stay in the body.
    const int32_t size = body.size() >= sizeWord ? OSCint(body.data()) : 0;
    if (size <= 0 || size_t(size) > body.size() - sizeWord)
        return {};
    const Bytes element = body.subspan(sizeWord, size_t(size));
    body = body.subspan(sizeWord + element.size());
    return element;
}

// Makes one call for the whole bundle: process, time and sender, then an Array for each message
// that converts. A malformed message is left out without losing its neighbours, but a size that
// does not fit ends the walk, as the start of the next element is then unknown.
void PerformOSCBundle(LanguageEntry& entry, Bytes packet, KroObject* netAddr, const sockaddr_in& sender)
{
    if (packet.size() < bundleHeaderSize)
        return;
    VMGlobals* g = entry.globals();
    const double time = OSCToElapsedTime(OSCtime(&packet[sizeof bundleMark]));
    std::vector<kroslot> slots{toSlot(g, entry.process()), toSlot(g, time), toSlot(g, netAddr)};
    Bytes body = packet.subspan(bundleHeaderSize);
    for (Bytes element; !(element = takeElement(body)).empty();) {
        if (KroObject* message = ConvertOSCMessage(g, element, sender))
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
    const sockaddr_in& sender = packet.mReplyAddr.mSockAddr;
    KroObject* netAddr = ConvertReplyAddress(entry.globals(), sender);
    if (isBundle(packet.mData))
        PerformOSCBundle(entry, packet.mData, netAddr, sender);
    else
        PerformOSCMessage(entry, packet.mData, netAddr, sender);
}

void ProcessOSCPacket(const OSC_Packet& packet, std::stop_token stop)
{
    const auto perform = [&](LanguageEntry& entry) {
        // Asked again under the lock, as the stop may come between the end of the wait and this
        // call.
        if (!stop.stop_requested())
            PerformOSCPacket(entry, packet);
    };
    enterLanguageNow(OSAccess::Denied, perform, stop);
}
