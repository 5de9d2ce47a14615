// Booting a world, and taking it apart again.
#include "platform/sound_files/sound_file.h"
#include "server/audio/audio_driver.h"
#include "server/commands/command_library.h"
#include "server/core/world.h"
#include "server/definitions/library.h"
#include "server/definitions/loading.h"
#include "server/host/interface_table.h"
#include "server/host/plugin_loader.h"
#include "server/tree/group.h"

#include <sndfile.h>

namespace server {
namespace {

constexpr size_t kMaxPasswordLength = 31;
constexpr size_t kKilobyte = 1024;

// Lets a world that is only partly built be taken apart by the same path as a finished one,
// whether an exception or an early return ends the booting.
struct WorldCleaner {
    void operator()(World* world) const { World_Cleanup(world); }
};
using OwnedWorld = std::unique_ptr<World, WorldCleaner>;

void InitializeOncePerProcess(const char* pluginPath)
{
    static std::once_flag gLibInitted;
    // Only the first world's plug-in path counts; later ones are ignored. If a step throws, the
    // flag stays unset and the next world runs all the steps again.
    std::call_once(gLibInitted, [pluginPath] {
        InterfaceTable_Init();
        initMiscCommands();
        initialize_library(pluginPath);
        initializeScheduler();
    });
}

// Null when the options are sound. A negative number that was stored in a count shows as a huge one.
const char* FaultOf(const WorldOptions& options)
{
    // The counts are unsigned, so a stored -1 reads as 4294967295, and the largest of them is
    // enough to find any that is above INT32_MAX.
    const uint32_t largestCount = std::max(
        {options.mBufferCount, options.mMaxLogins, options.mMaxNodes, options.mMaxSynthDefs,
         options.mMaxWireBuffers, options.mAudioBusCount, options.mInputChannelCount,
         options.mOutputChannelCount, options.mControlBusCount, options.mBlockSize, options.mRealTimeMemoryKB,
         options.mSharedControlCount, options.mRandomGeneratorCount, options.mPreferredSampleRate});
    if (largestCount > INT32_MAX)
        return "a count or size is negative";
    if (options.mBlockSize < 1 || options.mMaxNodes < 1 || options.mRandomGeneratorCount < 1)
        return "the block size and the numbers of nodes and random generators must be at least 1";
    // Multiplied in 64 bits, where the product cannot wrap. With blocks of 64 samples, 33554431
    // buses still pass and 33554432 do not.
    if (uint64_t{options.mBlockSize} * std::max(options.mAudioBusCount, options.mMaxWireBuffers) > INT32_MAX)
        return "the audio buses or wire buffers are too large";
    if (uint64_t{options.mInputChannelCount} + options.mOutputChannelCount > options.mAudioBusCount)
        return "there are fewer audio buses than inputs and outputs";
    return nullptr;
}

std::string PasswordOf(const WorldOptions& options)
{
    // A null password becomes the empty one, which means none. A longer one keeps its first 31
    // characters.
    return std::string(options.mPassword ? options.mPassword : "").substr(0, kMaxPasswordLength);
}

// A folder that cannot be opened keeps the file commands from every file, as nothing opens beneath it.
std::unique_ptr<const ConfinedFolder> RestrictedFolderOf(const WorldOptions& options)
{
    if (!options.mRestrictedPath)
        return nullptr;
    auto folder = std::make_unique<const ConfinedFolder>(options.mRestrictedPath);
    if (!folder->isOpen())
        qzprintf("WARNING: the restricted folder '%s' cannot be opened, so no file command can use a file.\n",
                 options.mRestrictedPath);
    // Returned even when it did not open, since null would mean that the file commands are not
    // confined at all.
    return folder;
}

// A rendering can wait for the pages that it uses, and so does not pay for the others.
AllocPool::AreaAllocFunc PoolMemoryFor(const WorldOptions& options)
{
    return options.mRealTime ? AllocResidentPoolArea : AllocPoolArea;
}

void CopyOptions(World* world, const WorldOptions& options)
{
    world->mBlockSize = static_cast<int32_t>(options.mBlockSize);
    world->mAudioBusCount = options.mAudioBusCount;
    world->mControlBusCount = options.mControlBusCount;
    world->mInputChannelCount = static_cast<int32_t>(options.mInputChannelCount);
    world->mOutputChannelCount = static_cast<int32_t>(options.mOutputChannelCount);
    world->mBufferCount = options.mBufferCount;
    world->mRandomGeneratorCount = options.mRandomGeneratorCount;
    // Without shared memory the count is 0 whatever the options say, so no index is valid for the
    // null pointer.
    world->mSharedControlCount = options.mSharedControls ? options.mSharedControlCount : 0;
    world->mSharedControls = options.mSharedControls;
    world->mRealTime = options.mRealTime;
    world->mVerbosity = options.mVerbosity;
    world->mPublishServices = options.mPublishServices;
    world->mRestrictedPath = options.mRestrictedPath;
}

// The world only borrows these pointers. They stay good because the vectors get their full size in
// the constructor of `HiddenWorld`; resizing one later would leave the world pointing at freed
// memory.
void AttachHiddenWorld(World* world, HiddenWorld* hidden)
{
    world->mHiddenWorld = hidden;
    world->mAudioBus = hidden->mAudioBus.get();
    world->mControlBus = hidden->mControlBus.data();
    world->mAudioBusWriteBlock = hidden->mAudioBusWriteBlock.data();
    world->mControlBusWriteBlock = hidden->mControlBusWriteBlock.data();
    world->mSndBufs = hidden->mSndBufs.data();
    world->mSndBufsDriverSide = hidden->mSndBufsDriverSide.data();
    world->mSndBufChangeCounts = hidden->mSndBufChangeCounts.data();
    world->mRandomGenerators = hidden->mRandomGenerators.data();
    world->mNRTLock = &hidden->mNRTLock;
    world->mDriverLock = &hidden->mDriverLock;
}

OwnedWorld BuildWorld(const WorldOptions& options)
{
    // Owned before the hidden part exists: if the constructor of `HiddenWorld` throws,
    // `World_Cleanup` finds a null `mHiddenWorld`, skips the winding down and deletes only the
    // outer world.
    OwnedWorld world(new World{});
    CopyOptions(world.get(), options);
    AttachHiddenWorld(world.get(), new HiddenWorld(options));
    world->mInterfaceTable = &gInterfaceTable;
    world->mErrorNotification = 1;
    Group_New(world.get(), kRootNodeID, &world->mRootGroup);
    if (options.mVerbosity > 0)
        qzprintf("Using vector unit: %s\n", gInterfaceTable.vectorUnitAvailable ? "yes" : "no");
    return world;
}

bool StartAudio(World* world, const WorldOptions& options, AudioDriverFactory newDriver)
{
    auto& driver = world->mHiddenWorld->mAudioDriver;
    // Stored in the hidden world at once, so that after a failed setup or start `WindDown` still
    // finds the driver, stops it and destroys it.
    driver = newDriver(world, options);
    // Comes before the driver starts, because a definition that needs more wire buffers than the
    // options allow can raise the limit only while the world is not running.
    if (options.mLoadSynthDefs)
        World_LoadGraphDefs(world);
    if (!driver->Setup()) {
        qzprintf("could not initialize audio.\n");
        return false;
    }
    if (!driver->Start()) {
        qzprintf("start audio failed.\n");
        return false;
    }
    return true;
}

// Leaves nothing running, nothing queued, and neither nodes nor definitions.
void WindDown(World* world)
{
    HiddenWorld& hidden = *world->mHiddenWorld;
    QZ_AudioDriver* driver = hidden.mAudioDriver.get();
    // The ports stop first, so that their threads bring in no more packets while the driver stops
    // and its queues are emptied.
    for (const auto& port : hidden.mPorts)
        port->Stop();
    if (driver) {
        driver->Stop();
        driver->Drain();
    }

    hidden.mUsers.clear();
    // Null when booting failed before the root group was made.
    if (world->mRootGroup)
        Group_DeleteAll(world->mRootGroup);
    World_FreeAllGraphDefs(world);
    // A unit's destructor may have left work for the driver thread, such as the last samples of a file.
    if (driver)
        driver->Drain();
    world->mRunning = false;

    // Destroyed only after the last draining, which may still send replies through them.
    hidden.mPorts.clear();
    // Waits for whoever is inside the driver lock before the driver goes. The guard ends with this
    // function, before `World_Cleanup` deletes the hidden world that contains the mutex.
    const std::lock_guard noSenderInside(hidden.mDriverLock);
    hidden.mAudioDriver.reset();
}

} // namespace

// Members are built in the order of their declaration, not of this list, so `mAllocPool` must stay
// declared above `mNodeTable`, which is given the pool. The pool's size is computed as `size_t`:
// 8192 KB become 8388608 bytes.
HiddenWorld::HiddenWorld(const WorldOptions& options)
    : mAllocPool(PoolMemoryFor(options), std::free, options.mRealTimeMemoryKB * kKilobyte, 0),
      mNodeTable(mAllocPool, options.mMaxNodes, Growth::fixed),
      mSynthDefTable(gMalloc, options.mMaxSynthDefs, Growth::fixed),
      mAutoNodeID(-kAutoNodeIDStep),
      mRecentNodeID(-kAutoNodeIDStep),
      mMaxWireBuffers(options.mMaxWireBuffers),
      mMaxUsers(options.mMaxLogins),
      mPassword(PasswordOf(options)),
      mRestrictedFolder(RestrictedFolderOf(options)),
      mAudioBus(NewSampleMemory(size_t{options.mAudioBusCount} * options.mBlockSize)),
      mControlBus(options.mControlBusCount),
      mAudioBusWriteBlock(options.mAudioBusCount),
      mControlBusWriteBlock(options.mControlBusCount),
      mSndBufs(options.mBufferCount),
      mSndBufsDriverSide(options.mBufferCount),
      mSndBufChangeCounts(options.mBufferCount),
      mRandomGenerators(options.mRandomGeneratorCount)
{
    // Each generator asks for a seed of its own; as seeds differ even within one clock tick, no
    // two generators start from the same one.
    for (RGen& generator : mRandomGenerators)
        generator.init(static_cast<uint32_t>(server_timeseed()));
}

HiddenWorld::~HiddenWorld()
{
    for (size_t i = 0; i < mSndBufs.size(); ++i) {
        const SndBuf& mirror = mSndBufsDriverSide[i];
        // Both sides of a buffer normally share one block, which must be freed once. Where they
        // differ, each holds a block of its own and both are freed. Empty buffers hold null, which
        // `free` ignores. The sound file is closed through the driver's side only.
        if (mSndBufs[i].data != mirror.data)
            std::free(mSndBufs[i].data);
        std::free(mirror.data);
        if (mirror.soundFile)
            closeSoundFile(mirror.soundFile);
    }
}

World* World_NewWithDriver(const WorldOptions& options, AudioDriverFactory newDriver)
{
    if (const char* fault = FaultOf(options)) {
        qzprintf("ERROR: bad server options: %s.\n", fault);
        return nullptr;
    }
    try {
        InitializeOncePerProcess(options.mPluginPath);
        OwnedWorld world = BuildWorld(options);
        // A rendering gets no driver and is ready after `BuildWorld`. On failure the return
        // destroys `world`, which winds down whatever had started.
        if (options.mRealTime && !StartAudio(world.get(), options, newDriver))
            return nullptr;
        // From here the caller owns the world and must end it once, through either `World_Cleanup`
        // or `World_WaitForQuit`.
        return world.release();
    } catch (const std::exception& error) {
        qzprintf("Exception in World_New: %s\n", error.what());
        return nullptr;
    }
}

World* World_New(const WorldOptions* options)
{
    return World_NewWithDriver(*options, QZ_NewAudioDriver);
}

void World_WaitForQuit(World* world)
{
    try {
        // Blocks until the quit semaphore is released. The world is then deleted, so the caller's
        // pointer is dead after a normal return.
        world->mHiddenWorld->mQuitSemaphore.Acquire();
        World_Cleanup(world);
    } catch (const std::exception& error) {
        qzprintf("Exception in World_WaitForQuit: %s\n", error.what());
    }
}

void World_Cleanup(World* world)
{
    if (!world)
        return;
    if (world->mHiddenWorld)
        WindDown(world);
    // Deleted after the winding down, which still needs its queues, locks and pool, and before the
    // world that points to it.
    delete world->mHiddenWorld;
    delete world;
}

} // namespace server
