// The synthesis server as its host sees it: boot a world, hand it OSC packets, and wait for it to quit.
// Any thread may call these, but nothing may use a world once `World_WaitForQuit` or `World_Cleanup` is
// about to free it. Several worlds may exist at once.
#pragma once

#include "server/plugin_api/snd_buf.h"

#include <cstdarg>
#include <cstdint>

namespace server {

struct ReplyAddress;
struct World;

// Runs on the world's driver thread, which holds the lock that `World_CopySndBuf` waits for.
using ReplyFunc = void (*)(ReplyAddress*, const char* data, int size);
// Runs on any thread but the audio thread.
using PrintFunc = int (*)(const char* format, va_list arguments);

// The shared controls and the restricted path must outlive the world, the other texts `World_New`.
struct WorldOptions {
    const char* mPassword = nullptr; // that TCP clients must send first
    uint32_t mBufferCount = 1024;
    uint32_t mMaxLogins = 64;
    uint32_t mMaxNodes = 1024;
    uint32_t mMaxSynthDefs = 1024;
    uint32_t mMaxWireBuffers = 64;
    uint32_t mAudioBusCount = 128; // with the hardware's outputs and inputs
    uint32_t mInputChannelCount = 8;
    uint32_t mOutputChannelCount = 8;
    uint32_t mControlBusCount = 4096;
    uint32_t mBlockSize = 64;
    uint32_t mRealTimeMemoryKB = 8192;
    uint32_t mSharedControlCount = 0;
    float* mSharedControls = nullptr;
    bool mRealTime = true;
    bool mLockMemory = false; // accepted and ignored

    const char* mNRTCommandFile = nullptr; // null reads standard input
    const char* mNRTInputFile = nullptr;
    const char* mNRTOutputFile = nullptr;
    const char* mNRTHeaderFormat = nullptr;
    const char* mNRTSampleFormat = nullptr;

    uint32_t mPreferredSampleRate = 0; // 0 keeps the device's
    uint32_t mRandomGeneratorCount = 64;
    uint32_t mPreferredHardwareBufferFrames = 0; // 0 keeps the device's
    int32_t mLoadSynthDefs = 1;
    const char* mInputStreamsEnabled = nullptr; // a character per channel of the device, '1' for on
    const char* mOutputStreamsEnabled = nullptr;
    const char* mInputDeviceName = nullptr; // null takes the default
    int32_t mVerbosity = 0;                 // quiet below 0, diagnostic above
    bool mPublishServices = true;
    const char* mPluginPath = nullptr; // folders, separated by ':', in place of the usual ones
    const char* mOutputDeviceName = nullptr;
    const char* mRestrictedPath = nullptr; // the folder that the file commands are kept inside
};

inline constexpr WorldOptions kDefaultWorldOptions;

// All the server's text goes through this function; to standard output while it is null.
void SetPrintFunc(PrintFunc print);

// Builds a world and, in real time, starts its audio. The first call also loads the plug-ins.
// Null, after printing why, when that fails.
World* World_New(const WorldOptions* options);

// Copies a packet and queues it for the engine. False when it is empty or the queue is full.
bool World_SendPacket(World* world, int size, const char* data, ReplyFunc reply);
bool World_SendPacketWithContext(World* world, int size, const char* data, ReplyFunc reply, void* context);

// The context that came with the packet that is being answered.
void* ReplyAddress_Context(const ReplyAddress* address);

// Copies a buffer into `out`, which starts zeroed and whose samples the caller releases with `free`.
// `didChange` tells whether the buffer has changed since it was last copied. Answers 0, or an error code
// for an index out of range. The caller must not hold a lock that its reply function takes.
// Readers that share a buffer each keep their own `copiedChangeCount`, in place of the buffer's.
int World_CopySndBuf(World* world, uint32_t index, SndBuf* out, bool onlyIfChanged, bool& didChange,
                     int32_t* copiedChangeCount = nullptr);

// Blocks until the world has performed "/quit", and then frees it.
void World_WaitForQuit(World* world);

// Stops the world and frees it. Commands under way are completed first, so the caller must not hold a lock
// that a reply function takes. Null is ignored.
void World_Cleanup(World* world);

} // namespace server
