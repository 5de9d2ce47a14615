// The form of a command's handler. It runs on the engine thread, so it neither blocks nor asks the system
// for memory, and it answers an `ErrorCode`. What it did before it failed stays done.
#pragma once

#include "foundation/osc/osc_reader.h"
#include "server/core/error_codes.h"

namespace server {

struct ReplyAddress;
struct World;

using CommandHandler = int(World* world, qz_msg_iter& msg, ReplyAddress* sender);

} // namespace server
