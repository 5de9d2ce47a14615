// The side of a world that plug-ins do not see: what it owns, and the operations on it.
#pragma once

#include "foundation/files/confined_folder.h"
#include "foundation/memory/alloc_pool.h"
#include "foundation/numbers/rgen.h"
#include "foundation/sync/counting_semaphore.h"
#include "server/commands/reply_builder.h"
#include "server/core/failure_replies.h"
#include "server/core/hash_table.h"
#include "server/core/notifications.h"
#include "server/core/print.h"
#include "server/core/reply_address.h"
#include "server/core/sample_memory.h"
#include "server/plugin_api/world.h"

#include <memory>
#include <string>
#include <vector>

namespace server {

class QZ_AudioDriver;

struct WorldLock : std::mutex {};

// Something that feeds a world packets from threads of its own: a network port.
class PacketSource {
public:
    virtual ~PacketSource() = default;
    // Joins its threads. Replies may still be sent through it until it is destroyed.
    virtual void Stop() = 0;
};

struct HiddenWorld {
    explicit HiddenWorld(const WorldOptions& options);
    ~HiddenWorld();

    // The engine thread's.
    AllocPool mAllocPool;
    IntHashTable<Node, AllocPool> mNodeTable;
    HashTable<GraphDef> mSynthDefTable;
    int32_t mAutoNodeID;
    int32_t mRecentNodeID;
    GraphDef* mDefsAwaitingDeletion = nullptr; // those that found their queue full
    int mDumpDepths[2] = {};                   // how deep a tree dump is, without and with controls
    ReplyBuilder mReply;                       // too large for the audio thread's stack
    FailureReplies mFailureReplies;            // outlives the driver, which may still hold some

    // Both are settled by `World_Start`.
    size_t mMaxWireBuffers;
    SampleMemory mWireMemory;

    // The clients that get notifications; for whoever holds `mNRTLock`.
    std::vector<ReplyAddress> mUsers;
    const size_t mMaxUsers;

    // From the engine to the driver thread.
    std::atomic<int32_t> mSynthDefCount = 0;
    TextRing mEngineText;
    QZ_FIFO<TriggerMsg, 1024> mTriggerFifo;
    QZ_FIFO<NodeReplyMsg, 1024> mNodeReplyFifo;
    QZ_FIFO<NodeEndMsg, 1024> mNodeEndFifo;
    QZ_FIFO<DeleteGraphDefMsg, 512> mDeleteSynthDefFifo;

    const std::string mPassword; // empty for none
    // Opened once, at the start, when the file commands are kept inside a folder; null otherwise.
    const std::unique_ptr<const ConfinedFolder> mRestrictedFolder;
    QZ_Semaphore mQuitSemaphore{0};
    std::unique_ptr<QZ_AudioDriver> mAudioDriver; // null in a rendering
    std::vector<std::unique_ptr<PacketSource>> mPorts;
    std::atomic<int> mPacketsLost = 0; // since the engine last took a packet

    // What the pointers of the `World` point at.
    WorldLock mNRTLock;
    WorldLock mDriverLock;
    SampleMemory mAudioBus;
    std::vector<float> mControlBus;
    std::vector<int32_t> mAudioBusWriteBlock;
    std::vector<int32_t> mControlBusWriteBlock;
    std::vector<SndBuf> mSndBufs;
    std::vector<SndBuf> mSndBufsDriverSide;
    std::vector<SndBufChangeCounts> mSndBufChangeCounts;
    std::vector<RGen> mRandomGenerators;
};

// `World_New`, with the audio driver that `newDriver` makes.
using AudioDriverFactory = std::unique_ptr<QZ_AudioDriver> (*)(World*, const WorldOptions&);
World* World_NewWithDriver(const WorldOptions& options, AudioDriverFactory newDriver);

// Both come before the first block.
void World_SetSampleRate(World* world, double sampleRate);
void World_Start(World* world);

void Rate_Init(Rate* rate, double sampleRate, int blockLength);

// The real-time pool, for the engine thread. It never grows: exhaustion throws.
void* World_Alloc(World* world, size_t size);
void* World_Realloc(World* world, void* block, size_t size);
void World_Free(World* world, void* block);
size_t World_TotalFree(World* world);
size_t World_LargestFreeChunk(World* world);

void World_NRTLock(World* world);
void World_NRTUnlock(World* world);

// The buffer that a command means by `number`: one out of range is buffer 0, which the world must have.
inline size_t World_BufferIndex(const World* world, int32_t number)
{
    return static_cast<uint32_t>(number) < world->mBufferCount ? static_cast<size_t>(number) : 0;
}

} // namespace server
