/*
 * Builds the table of functions and data through which plug-ins reach the server.
 * InterfaceTable_Init has to run before the loader hands the table's address to the first plug-in,
 * since a plug-in may call through it at once. One of the table's functions is defined here too,
 * the one that turns format names into a sound file's format word.
 */
#include "server/host/interface_table.h"

#include "platform/sound_files/sound_file.h"
#include "server/audio/audio_driver.h"
#include "server/core/world.h"
#include "server/dsp/processor.h"
#include "server/dsp/tables.h"
#include "server/host/registry.h"
#include "server/sequenced/handlers.h"
#include "server/tree/group.h"
#include "server/tree/unit.h"

namespace server {

InterfaceTable gInterfaceTable;

void InterfaceTable_Init()
{
    // C++ wants designators in the order of the struct's members, so a new entry goes where the
    // struct declares it. Members without one fall back to their defaults.
    gInterfaceTable = {
        .sineTableSize = kSineSize,
        .sineWavetable = gSineWavetable,
        .sineTable = gSine,
        .cosecantTable = gInvSine,
        .print = qzprintf,
        .randomSeed = server_timeseed,
        .defineUnit = UnitDef_Create,
        .definePlugInCmd = PlugIn_DefineCmd,
        .defineUnitCmd = UnitDef_AddCmd,
        .defineBufGen = BufGen_Create,
        .clearUnitOutputs = Unit_ZeroOutputs,
        .nrtAlloc = std::malloc,
        .nrtRealloc = std::realloc,
        .nrtFree = std::free,
        .rtAlloc = World_Alloc,
        .rtRealloc = World_Realloc,
        .rtFree = World_Free,
        .nodeRun = Node_SetRun,
        .nodeEnd = Node_End,
        .sendTrigger = Node_SendTrigger,
        .sendNodeReply = Node_SendReply,
        .sendMsgFromEngine = SendMsgFromEngine,
        .sendMsgToEngine = SendMsgToEngine,
        .sndfileFormatInfoFromStrings = sndfileFormatInfoFromStrings,
        .getNode = World_GetNode,
        .getGraph = World_GetGraph,
        .nrtLock = World_NRTLock,
        .nrtUnlock = World_NRTUnlock,
        .vectorUnitAvailable = qz_UseVectorUnit(),
        .groupDeleteAll = Group_DeleteAll,
        .doneAction = Unit_DoneAction,
        .doAsynchronousCommand = PerformAsynchronousCommand,
        .bufAlloc = bufAlloc,
    };
}

int sndfileFormatInfoFromStrings(SF_INFO* info, const char* headerFormat, const char* sampleFormat)
{
    const int format = soundFileFormat(headerFormat, sampleFormat);
    // Zero counts as no such format, and info is left as it was.
    if (format == 0)
        return errFailed;
    info->format = format;
    return errNone;
}

} // namespace server
