// The structure of an OSC packet. Every length in a packet is checked here and nowhere else: what these
// functions hand out lies inside it.
#pragma once

#include "foundation/osc/osc_reader.h"

#include <optional>
#include <span>

namespace server {

using Bytes = std::span<const char>;

inline constexpr char kBundleMarker[8] = "#bundle";
inline constexpr size_t kBundleHeaderSize = 16;

inline bool IsBundle(Bytes packet)
{
    return packet.size() >= sizeof kBundleMarker
           && std::memcmp(packet.data(), kBundleMarker, sizeof kBundleMarker) == 0;
}

// The bundle must hold its header.
inline int64_t BundleTime(Bytes bundle)
{
    return static_cast<int64_t>(OSCtime(bundle.data() + sizeof kBundleMarker));
}

// Calls `visit(Bytes)` for each element. One whose length is not positive or runs past the end ends the
// bundle.
template <class Visit>
void ForEachElement(Bytes bundle, Visit visit)
{
    Bytes rest = bundle.size() < kBundleHeaderSize ? Bytes() : bundle.subspan(kBundleHeaderSize);
    while (rest.size() > sizeof(int32_t)) {
        const int32_t length = OSCint(rest.data());
        rest = rest.subspan(sizeof length);
        if (length <= 0 || static_cast<size_t>(length) > rest.size())
            return;
        visit(rest.first(length));
        rest = rest.subspan(length);
    }
}

struct Message {
    const char* address; // empty when the message names its command by number, in the fourth byte
    qz_msg_iter arguments;
};

// Nothing when the address does not end inside the message.
inline std::optional<Message> ParseMessage(Bytes message)
{
    if (message.size() < sizeof(int32_t))
        return std::nullopt;
    const char* start = message.data();
    const size_t addressSize = start[0] ? oscStringSize(start, start + message.size()) : sizeof(int32_t);
    if (addressSize == 0)
        return std::nullopt;
    return Message{start, qz_msg_iter(static_cast<int>(message.size() - addressSize), start + addressSize)};
}

} // namespace server
