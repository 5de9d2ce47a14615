/*
 * Finds the handler for a command by name or number and turns a failure into a reply.
 * `initMiscCommands` fills both tables from one list and must run before a lookup by name, as the
 * name table does not exist until then. The entry found runs its handler through `Perform`, which
 * catches what the handler throws and sends failures to `ReportFailure`, where the world's
 * settings may mute them.
 */
#include "server/commands/command_library.h"

#include "server/commands/immediate_handlers.h"
#include "server/core/world.h"
#include "server/sequenced/handlers.h"
#include "server/sequenced/reply_commands.h"

#include <cstring>

namespace server {
namespace {

// `number` is the index into `gCmdArray`, so no two rows may share one; the later row would
// replace the earlier.
struct CommandRow {
    uint8_t number;
    const char* address;
    CommandHandler* handler;
};

// Clients and command files rely on the numbers. 13 has no command.
constexpr CommandRow kCommands[] = {
    {0, "/none", meth_none},
    {1, "/notify", meth_notify},
    {2, "/status", meth_status},
    {3, "/quit", meth_quit},
    {4, "/cmd", meth_cmd},
    {5, "/d_recv", meth_d_recv},
    {6, "/d_load", meth_d_load},
    {7, "/d_loadDir", meth_d_loadDir},
    {8, "/d_freeAll", meth_d_freeAll},
    {9, "/s_new", meth_s_new},
    {10, "/n_trace", meth_n_trace},
    {11, "/n_free", meth_n_free},
    {12, "/n_run", meth_n_run},
    {14, "/n_map", meth_n_map},
    {15, "/n_set", meth_n_set},
    {16, "/n_setn", meth_n_setn},
    {17, "/n_fill", meth_n_fill},
    {18, "/n_before", meth_n_before},
    {19, "/n_after", meth_n_after},
    {20, "/u_cmd", meth_u_cmd},
    {21, "/g_new", meth_g_new},
    {22, "/g_head", meth_g_head},
    {23, "/g_tail", meth_g_tail},
    {24, "/g_freeAll", meth_g_freeAll},
    {25, "/c_set", meth_c_set},
    {26, "/c_setn", meth_c_setn},
    {27, "/c_fill", meth_c_fill},
    {28, "/b_alloc", meth_b_alloc},
    {29, "/b_allocRead", meth_b_allocRead},
    {30, "/b_read", meth_b_read},
    {31, "/b_write", meth_b_write},
    {32, "/b_free", meth_b_free},
    {33, "/b_close", meth_b_close},
    {34, "/b_zero", meth_b_zero},
    {35, "/b_set", meth_b_set},
    {36, "/b_setn", meth_b_setn},
    {37, "/b_fill", meth_b_fill},
    {38, "/b_gen", meth_b_gen},
    {39, "/dumpOSC", meth_dumpOSC},
    {40, "/c_get", meth_c_get},
    {41, "/c_getn", meth_c_getn},
    {42, "/b_get", meth_b_get},
    {43, "/b_getn", meth_b_getn},
    {44, "/s_get", meth_s_get},
    {45, "/s_getn", meth_s_getn},
    {46, "/n_query", meth_n_query},
    {47, "/b_query", meth_b_query},
    {48, "/n_mapn", meth_n_mapn},
    {49, "/s_noid", meth_s_noid},
    {50, "/g_deepFree", meth_g_deepFree},
    {51, "/clearSched", meth_clearSched},
    {52, "/sync", meth_sync},
    {53, "/d_free", meth_d_free},
    {54, "/b_allocReadChannel", meth_b_allocReadChannel},
    {55, "/b_readChannel", meth_b_readChannel},
    {56, "/g_dumpTree", meth_g_dumpTree},
    {57, "/g_queryTree", meth_g_queryTree},
    {58, "/error", meth_error},
    {59, "/s_newargs", meth_s_newargs},
    {60, "/n_mapa", meth_n_mapa},
    {61, "/n_mapan", meth_n_mapan},
    {62, "/n_order", meth_n_order},
};

// Never freed: an audio thread may still be running when the process exits.
HashTable<QZ_LibCmd>* gCmdLib;
// One slot for each value of a byte, so a lookup by number needs no range check. Numbers without a
// command, such as 13, stay null.
const QZ_LibCmd* gCmdArray[UINT8_MAX + 1];

const QZ_LibCmd* NewCommand(const char* name, CommandHandler* handler)
{
    auto* command = new QZ_LibCmd{PackName(name), handler};
    gCmdLib->Add(command);
    return command;
}

// A client that waits for "/synced" would wait for ever, so a "/sync" that fails is answered whatever the
// settings say.
bool IsAwaited(const char* command)
{
    // Steps over a leading slash, as both "/sync" and "sync" are registered.
    return std::strcmp(command + (command[0] == '/'), "sync") == 0;
}

void ReportFailure(World* world, ReplyAddress* sender, const char* command, const char* text)
{
    // Either setting mutes: a local count above 0 or a global mode of 0. Muting drops the printed
    // line as well as the reply.
    const bool muted = world->mLocalErrorNotification > 0 || world->mErrorNotification == 0;
    if (muted && !IsAwaited(command))
        return;
    SendFailureFromEngine(world, sender, command, text);
    qzprintf("FAILURE %s %s\n", command, text);
}

} // namespace

int QZ_LibCmd::Perform(World* world, qz_msg_iter& msg, ReplyAddress* sender) const
{
    int result;
    // Our handlers throw only when the pool is exhausted; a plug-in's command may throw anything.
    try {
        result = mHandler(world, msg, sender);
    } catch (const std::exception& error) {
        // Reports the exception's own text and returns, so the failure is not reported a second
        // time below.
        ReportFailure(world, sender, Name(), error.what());
        return errFailed;
    } catch (int code) {
        // A thrown code is handled like a returned one.
        result = code;
    } catch (...) {
        result = errFailed;
    }
    if (result != errNone)
        ReportFailure(world, sender, Name(), QZ_ErrorString(result));
    return result;
}

void initMiscCommands()
{
    // Room for two entries a row: 62 rows make 124.
    gCmdLib = new HashTable<QZ_LibCmd>(gMalloc, 2 * std::size(kCommands), Growth::doubles);
    for (const CommandRow& row : kCommands) {
        gCmdArray[row.number] = NewCommand(row.address, row.handler);
        // Registers the name without its slash too. Only the slashed entry goes into the array, so
        // failures of commands sent by number show the slash.
        NewCommand(row.address + 1, row.handler);
    }
}

const QZ_LibCmd* FindCommand(const char* name)
{
    return gCmdLib->Get(PackName(name));
}

const QZ_LibCmd* FindCommandByNumber(uint8_t number)
{
    return gCmdArray[number];
}

} // namespace server
