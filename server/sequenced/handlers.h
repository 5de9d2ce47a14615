// The commands that do their work as sequenced commands.
#pragma once

#include "server/commands/handler.h"
#include "server/plugin_api/interface_table.h"

namespace server {

CommandHandler meth_notify, meth_status, meth_quit, meth_sync;
CommandHandler meth_d_recv, meth_d_load, meth_d_loadDir;
CommandHandler meth_b_alloc, meth_b_free, meth_b_zero, meth_b_gen, meth_b_write, meth_b_close;
CommandHandler meth_b_allocRead, meth_b_allocReadChannel, meth_b_read, meth_b_readChannel;

// Two entries of the interface table, which describes them.
int PerformAsynchronousCommand(World* world, void* replyAddr, const char* cmdName, void* cmdData,
                               AsyncStageFunc stage2, AsyncStageFunc stage3, AsyncStageFunc stage4,
                               AsyncCleanupFunc cleanup, int completionMsgSize, void* completionMsgData);
int bufAlloc(SndBuf* buffer, int channels, int frames, double sampleRate);

} // namespace server
