/*
 * Writes the short replies into a packet on the stack and hands the bytes to the reply address.
 * "/done" and "/fail" share StartNamedReply, which writes the address, reserves the tags and adds
 * the name.
 */
#include "server/commands/replies.h"

#include <algorithm>
#include <cstring>

namespace server {
namespace {

// Writes as much of the text as leaves `spare` bytes for what follows.
void AddCutText(OscWriter& packet, const char* text, size_t spare)
{
    packet.PutTag('s');
    // One more byte is kept for the closing zero. With 100 bytes of room and 64 to spare, at most
    // 35 characters are written, which fill 36 bytes with the zero.
    packet.adds(text, strnlen(text, packet.room() - spare - 1));
}

void StartNamedReply(OscWriter& packet, const char* address, const char* name, size_t furtherArguments)
{
    constexpr size_t kRoomForTheRest = 64;
    packet.adds(address);
    // The two extra tags are the comma that opens the tag string and the 's' of the name. The
    // number must match the arguments added later.
    packet.ReserveTags(2 + furtherArguments);
    AddCutText(packet, name, kRoomForTheRest);
}

} // namespace

void AddArgument(OscWriter& packet, int32_t value)
{
    packet.PutTag('i');
    packet.addi(value);
}

void AddArgument(OscWriter& packet, float value)
{
    packet.PutTag('f');
    packet.addf(value);
}

void AddArgument(OscWriter& packet, double value)
{
    packet.PutTag('d');
    packet.addd(value);
}

void AddArgument(OscWriter& packet, const char* text)
{
    packet.PutTag('s');
    packet.adds(text);
}

void SendDone(ReplyAddress* reply, const char* name)
{
    ShortReply packet;
    StartNamedReply(packet, "/done", name, 0);
    reply->Send(packet.bytes());
}

void SendDoneWithIntValue(ReplyAddress* reply, const char* name, int value)
{
    ShortReply packet;
    StartNamedReply(packet, "/done", name, 1);
    AddArgument(packet, value);
    reply->Send(packet.bytes());
}

void SendFailure(ReplyAddress* reply, const char* name, const char* text)
{
    ShortReply packet;
    StartNamedReply(packet, "/fail", name, 1);
    AddCutText(packet, text, 0);
    reply->Send(packet.bytes());
}

void ReportLateness(ReplyAddress* reply, float lateness)
{
    SendMessage(reply, "/late", lateness);
}

} // namespace server
