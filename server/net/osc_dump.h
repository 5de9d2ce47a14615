// Prints incoming packets, for debugging a client. It runs on the thread that received the packet.
#pragma once

#include "server/commands/packet.h"

namespace server {

// Bit 0 of the mode prints the packet as text, bit 1 in hexadecimal.
void dumpOSC(int mode, Bytes packet);

} // namespace server
