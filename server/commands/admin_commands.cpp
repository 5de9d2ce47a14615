// The server's switches, the commands that drop bundles and definitions, and the two doors to plug-in code.
#include "server/audio/audio_driver.h"
#include "server/commands/immediate_handlers.h"
#include "server/core/world.h"
#include "server/definitions/library.h"
#include "server/host/registry.h"
#include "server/tree/node.h"

namespace server {
namespace {

// Runs from -2 to 1, so `kLocalSilence` is -1 and `kErrorsOff` is 0.
enum ErrorMode : int32_t { kUndoLocalSilence = -2, kLocalSilence, kErrorsOff, kErrorsOn };

int PlugIn_DoCmd(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    const char* name = msg.gets();
    const PlugInCmd* command = name ? GetPlugInCmd(name) : nullptr;
    if (!command)
        return errFailed;
    // The name is already read, so the command finds `msg` at its own first argument.
    command->mFunc(world, command->mUserData, &msg, sender);
    return errNone;
}

// Reads in the order node ID, unit index, command name. For a graph of 3 units, the indices 0 to 2
// pass.
int Unit_DoCmd(World* world, qz_msg_iter& msg)
{
    const Graph* graph = World_GetGraph(world, msg.geti());
    if (!graph)
        return errNodeNotFound;
    const int32_t index = msg.geti();
    if (index < 0 || index >= graph->mNumUnits)
        return errIndexOutOfRange;

    Unit* unit = graph->mUnits[index];
    const char* name = msg.gets();
    const UnitCmd* command = name ? GetUnitCmd(unit->mUnitDef, name) : nullptr;
    if (!command)
        return errFailed;
    command->mFunc(unit, &msg);
    return errNone;
}

} // namespace

int meth_none(World*, qz_msg_iter&, ReplyAddress*)
{
    return errNone;
}

int meth_cmd(World* world, qz_msg_iter& msg, ReplyAddress* sender)
{
    return PlugIn_DoCmd(world, msg, sender);
}

int meth_u_cmd(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    return Unit_DoCmd(world, msg);
}

int meth_error(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    // No argument counts as `kErrorsOff`, and an unknown number changes nothing yet is no error.
    // The local silence is a count, so it nests: after two of -1, failures stay muted until two of
    // -2.
    const int32_t mode = msg.geti(kErrorsOff);
    if (mode == kErrorsOff || mode == kErrorsOn)
        world->mErrorNotification = mode;
    else if (mode == kLocalSilence)
        ++world->mLocalErrorNotification;
    else if (mode == kUndoLocalSilence)
        --world->mLocalErrorNotification;
    return errNone;
}

int meth_dumpOSC(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    // Relaxed is enough, as the setting is stored alone and publishes no other data.
    world->mDumpOSC.store(msg.geti(), std::memory_order_relaxed);
    return errNone;
}

int meth_clearSched(World* world, qz_msg_iter&, ReplyAddress*)
{
    // Without a driver there is no schedule, and the command still succeeds.
    if (QZ_AudioDriver* driver = world->mHiddenWorld->mAudioDriver.get())
        driver->ClearSchedule();
    return errNone;
}

int meth_d_free(World* world, qz_msg_iter& msg, ReplyAddress*)
{
    while (msg.remain()) {
        // An argument that gives no string is skipped, so that the names after it are still
        // reached.
        if (const char* name = msg.gets())
            GraphDef_Remove(world, PackName(name));
        else
            msg.skip();
    }
    return errNone;
}

int meth_d_freeAll(World* world, qz_msg_iter&, ReplyAddress*)
{
    World_FreeAllGraphDefs(world);
    return errNone;
}

} // namespace server
