// The server's commands, by name and by number. The library is built once and only read after that.
#pragma once

#include "server/commands/handler.h"
#include "server/plugin_api/named_obj.h"

namespace server {

// Each command has two records, with and without the slash, so that a failure names it as it was addressed.
struct QZ_LibCmd : QZ_NamedObj {
    CommandHandler* mHandler;

    // Runs the handler, and reports its failure unless the world's error settings say not to.
    int Perform(World* world, qz_msg_iter& msg, ReplyAddress* sender) const;
};

void initMiscCommands();

// Null when there is no such command.
const QZ_LibCmd* FindCommand(const char* name);
const QZ_LibCmd* FindCommandByNumber(uint8_t number);

} // namespace server
