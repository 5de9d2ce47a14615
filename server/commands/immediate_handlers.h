// The commands that do all their work on the engine thread, in the order of the files that define them.
// Most take a list of items and stop at the first that fails. The queries answer the sender.
#pragma once

#include "server/commands/handler.h"

namespace server {

// node_commands.cpp
CommandHandler meth_s_new, meth_s_newargs, meth_g_new, meth_s_noid;
CommandHandler meth_n_free, meth_n_run, meth_n_trace, meth_n_query, meth_g_freeAll, meth_g_deepFree;
CommandHandler meth_g_dumpTree, meth_g_queryTree;

// move_commands.cpp
CommandHandler meth_n_before, meth_n_after, meth_n_order, meth_g_head, meth_g_tail;

// control_commands.cpp
CommandHandler meth_n_set, meth_n_setn, meth_n_fill, meth_s_get, meth_s_getn;
CommandHandler meth_n_map, meth_n_mapn, meth_n_mapa, meth_n_mapan;

// value_commands.cpp
CommandHandler meth_c_set, meth_c_setn, meth_c_fill, meth_c_get, meth_c_getn;
CommandHandler meth_b_set, meth_b_setn, meth_b_fill, meth_b_get, meth_b_getn, meth_b_query;

// admin_commands.cpp
CommandHandler meth_none, meth_cmd, meth_u_cmd, meth_error, meth_dumpOSC, meth_clearSched;
CommandHandler meth_d_free, meth_d_freeAll;

} // namespace server
