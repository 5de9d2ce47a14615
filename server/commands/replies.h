// The short replies, built on the stack and sent at once: for the driver thread.
#pragma once

#include "foundation/osc/osc_writer.h"
#include "server/core/reply_address.h"

namespace server {

inline constexpr size_t kShortReplySize = 8192;
using ShortReply = qzpacket<kShortReplySize>;

// Each writes one argument with its tag.
void AddArgument(OscWriter& packet, int32_t value);
void AddArgument(OscWriter& packet, float value);
void AddArgument(OscWriter& packet, double value);
void AddArgument(OscWriter& packet, const char* text);

template <class... Arguments>
void WriteMessage(OscWriter& packet, const char* address, Arguments... arguments)
{
    packet.adds(address);
    packet.ReserveTags(sizeof...(arguments) + 1);
    (AddArgument(packet, arguments), ...);
}

// The message must fit a short reply.
template <class... Arguments>
void SendMessage(ReplyAddress* reply, const char* address, Arguments... arguments)
{
    ShortReply packet;
    WriteMessage(packet, address, arguments...);
    reply->Send(packet.bytes());
}

// These cut a text that is too long, so that the message stays well formed.
void SendDone(ReplyAddress* reply, const char* name);
void SendDoneWithIntValue(ReplyAddress* reply, const char* name, int value);
void SendFailure(ReplyAddress* reply, const char* name, const char* text);

void ReportLateness(ReplyAddress* reply, float lateness);

} // namespace server
