// The world is one synthesis engine: its buses, buffers, node tree and clocks. Unless a comment says
// otherwise its fields belong to the engine thread, which in a rendering is the only thread there is.
#pragma once

#include "server/plugin_api/snd_buf.h"

#include <atomic>
#include <cstdint>

struct RGen;

namespace server {

struct Group;
struct HiddenWorld;
struct InterfaceTable;
struct WorldLock;

// What follows from a sample rate and a block length.
struct Rate {
    double mSampleRate;
    double mSampleDuration;
    double mBlockDuration;
    double mBlocksPerSecond;
    double mBlockSlope; // 1 / mBlockLength
    double mRadiansPerSample;
    int32_t mBlockLength;
    int32_t mThirdCount; // for loops that take three samples a step
    int32_t mThirdRemainder;
    double mThirdSlope;
};

// A buffer has changed since it was last copied while the two differ. Access them relaxed.
struct SndBufChangeCounts {
    std::atomic<int32_t> mCopiedChangeCount;
    std::atomic<int32_t> mChangeCount;
};

struct World {
    HiddenWorld* mHiddenWorld;
    InterfaceTable* mInterfaceTable;
    double mSampleRate;
    int32_t mBlockSize;
    int32_t mBlockCounter; // wraps

    uint32_t mAudioBusCount;
    uint32_t mControlBusCount;
    int32_t mInputChannelCount;
    int32_t mOutputChannelCount;
    float* mAudioBus; // a block per bus: the hardware outputs, then its inputs, then the private buses
    float* mControlBus;
    int32_t* mAudioBusWriteBlock; // per bus, the `mBlockCounter` of the block that last wrote it
    int32_t* mControlBusWriteBlock;

    uint32_t mBufferCount;
    SndBuf* mSndBufs;
    SndBuf* mSndBufsDriverSide; // for whoever holds `mNRTLock`
    SndBufChangeCounts* mSndBufChangeCounts;

    Group* mRootGroup;
    Rate mAudioRateInfo;
    Rate mControlRateInfo;
    uint32_t mRandomGeneratorCount;
    RGen* mRandomGenerators;

    // The driver thread reads these for "/status".
    std::atomic<int32_t> mUnitCount;
    std::atomic<int32_t> mSynthCount;
    std::atomic<int32_t> mGroupCount;

    int32_t mSampleOffset; // where in the block the command being performed falls
    WorldLock* mNRTLock;   // held by the driver thread while it works

    // Another thread writes these: access one float at a time, through a relaxed `std::atomic_ref`.
    uint32_t mSharedControlCount;
    float* mSharedControls;

    bool mRealTime;
    bool mRunning;
    std::atomic<int32_t> mDumpOSC;
    WorldLock* mDriverLock; // makes the senders of packets one writer
    float mSubsampleOffset;
    int32_t mVerbosity;
    int32_t mErrorNotification;      // failures are reported while this is not 0 ...
    int32_t mLocalErrorNotification; // ... and this, which lasts for one packet, is not above 0
    bool mPublishServices;
    const char* mRestrictedPath;
};

// The block of samples of an audio bus, whose number must be in range.
inline float* World_AudioBus(const World* world, size_t bus)
{
    return world->mAudioBus + bus * static_cast<size_t>(world->mBlockSize);
}

} // namespace server
