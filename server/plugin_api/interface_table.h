// The server's services. A plug-in is given this table when it loads, and a unit also finds it in its
// world. The comments say which thread may use what.
#pragma once

#include "server/plugin_api/fifo_msg.h"
#include "server/plugin_api/unit.h"

struct qz_msg_iter;
struct SF_INFO;

namespace server {

struct Group;
struct Node;
struct ReplyAddress;
struct SndBuf;

// The readers stand behind the command's name. The first two run on the engine thread, a buffer
// generator on the driver thread with the mirror record.
using UnitCmdFunc = void (*)(Unit*, qz_msg_iter* args);
using PlugInCmdFunc = void (*)(World*, void* userData, qz_msg_iter* args, ReplyAddress* reply);
using BufGenFunc = void (*)(World*, SndBuf*, qz_msg_iter* args);

// A stage of an asynchronous command; false ends the command.
using AsyncStageFunc = bool (*)(World*, void* cmdData);
using AsyncCleanupFunc = void (*)(World*, void* cmdData);

struct InterfaceTable {
    int32_t sineTableSize;
    const float* sineWavetable; // `sineTableSize` pairs (2a - b, b - a) of neighbouring samples
    const float* sineTable;     // one cycle and its first sample again
    const float* cosecantTable;

    // Any thread.
    [[gnu::format(printf, 1, 2)]] int (*print)(const char* format, ...);
    int32_t (*randomSeed)();

    // While loading. All refuse a name of more than `kMaxNameLength` characters; the first to take a
    // name keeps it.
    bool (*defineUnit)(const char* name, size_t allocSize, UnitCtorFunc, UnitDtorFunc, uint32_t flags);
    bool (*definePlugInCmd)(const char* name, PlugInCmdFunc, void* userData);
    bool (*defineUnitCmd)(const char* unitName, const char* cmdName, UnitCmdFunc);
    bool (*defineBufGen)(const char* name, BufGenFunc);

    // Also serves as the calc function of a silent unit.
    UnitCalcFunc clearUnitOutputs;

    // Never on the engine thread.
    void* (*nrtAlloc)(size_t);
    void* (*nrtRealloc)(void*, size_t);
    void (*nrtFree)(void*);

    // The engine thread. An exhausted pool throws, which ends the synth or fails the command.
    void* (*rtAlloc)(World*, size_t);
    void* (*rtRealloc)(World*, void*, size_t);
    void (*rtFree)(World*, void*);

    // The engine thread. A rendering sends nothing.
    void (*nodeRun)(Node*, int run);
    void (*nodeEnd)(Node*);
    void (*sendTrigger)(Node*, int triggerID, float value);
    void (*sendNodeReply)(Node*, int replyID, const char* cmdName, int numValues, const float* values);

    // From the engine thread to the driver thread, which performs the message with `mNRTLock` held, and
    // the other way. False when the queue is full: neither of the message's functions is then called.
    // A rendering calls both at once.
    bool (*sendMsgFromEngine)(World*, FifoMsg&);
    bool (*sendMsgToEngine)(World*, FifoMsg&);

    int (*sndfileFormatInfoFromStrings)(SF_INFO*, const char* headerFormat, const char* sampleFormat);

    // The engine thread.
    Node* (*getNode)(World*, int id);
    Graph* (*getGraph)(World*, int id);

    // For a plug-in's own threads. The driver thread already holds this lock.
    void (*nrtLock)(World*);
    void (*nrtUnlock)(World*);

    bool vectorUnitAvailable;

    // The engine thread.
    void (*groupDeleteAll)(Group*);
    void (*doneAction)(int action, Unit*);

    // Started on the engine thread. Stages 2 and 4 run on the driver thread, stage 3 and the cleanup on
    // the engine thread; each may be null. "/done" and the name, which is not copied, follow stage 4.
    int (*doAsynchronousCommand)(World*, void* replyAddr, const char* cmdName, void* cmdData,
                                 AsyncStageFunc stage2, AsyncStageFunc stage3, AsyncStageFunc stage4,
                                 AsyncCleanupFunc cleanup, int completionMsgSize, void* completionMsgData);

    // The driver thread. Gives the record new, silent samples without freeing the old; 0 on success.
    int (*bufAlloc)(SndBuf*, int numChannels, int numFrames, double sampleRate);
};

} // namespace server
