// How the engine thread answers a sender: it copies the reply into a sequenced command, whose second stage
// sends it. A reply throws when the real-time pool is exhausted; a failure, which has room kept for it, does
// not.
#pragma once

#include "server/commands/packet.h"
#include "server/core/error_codes.h"
#include "server/core/reply_address.h"

namespace server {

void SendReplyFromEngine(World* world, const ReplyAddress* receiver, Bytes packet);
void SendFailureFromEngine(World* world, const ReplyAddress* receiver, const char* command, const char* text);

} // namespace server
