// Binds a world to an audio device. The device's callback is the engine thread: for each buffer it calls
// `Run`, which never blocks. Whatever may block is queued for the driver thread, which wakes after each
// buffer. This class is all of that except the device, which a subclass supplies.
#pragma once

#include "foundation/sync/sync_condition.h"
#include "server/audio/bundle_heap.h"
#include "server/core/block.h"
#include "server/core/msg_fifo.h"

#include <memory>
#include <thread>

namespace server {

struct WorldOptions;

class QZ_AudioDriver : private BundleSource {
public:
    explicit QZ_AudioDriver(World* world) : mWorld(world) {}
    virtual ~QZ_AudioDriver();

    // The thread that boots the world and tears it down calls these, in this order. The last two also
    // follow a set-up or start that failed.
    bool Setup();
    bool Start();
    // Stops the device and the driver thread. The caller is then both.
    void Stop();
    // Lets everything that is under way between the two threads come to its end.
    void Drain();

    // For the holder of the world's `mDriverLock`. False when the queue is full.
    bool SendOscPacketMsgToEngine(const FifoMsg& msg);

    // For the driver thread, and for the engine thread. With a place to wait in, a message is never lost.
    bool SendMsgToEngine(const FifoMsg& msg);
    void SendMsgToEngine(const FifoMsg& msg, HeldMsg& place);
    bool SendMsgFromEngine(const FifoMsg& msg) { return mEngineOutQueue.Write(msg); }
    void SendMsgFromEngine(const FifoMsg& msg, HeldMsg& place) { mEngineOutQueue.WriteOrHold(msg, place); }

    // The engine thread's. `Schedule` takes over the packet, a bundle.
    void Schedule(OSC_Packet* packet, int64_t time);
    void ClearSchedule();

    // For a thread that works for the engine: the driver thread, a port's. Ranks the calling thread just
    // below the engine when the engine runs in real time, so that it never outranks the engine. False
    // while the engine has not run, and so its rank is not yet known.
    bool RankAsHelper() const;

    // Any thread. The loads are percentages of a buffer's duration.
    double AverageLoad() const { return mAverageLoad.load(std::memory_order_relaxed); }
    double PeakLoad() const { return mPeakLoad.load(std::memory_order_relaxed); }
    double MeasuredSampleRate() const { return mMeasuredSampleRate.load(std::memory_order_relaxed); }

protected:
    // Opens the device. Every buffer will have `frames` frames, a multiple of the block size.
    virtual bool DriverSetup(int* frames, double* sampleRate) = 0;
    virtual bool DriverStart() = 0;
    // No callback runs once this returns. It must cope with a device that was never opened or started.
    virtual bool DriverStop() = 0;

    // A subclass that starts no thread calls `ServeEngine` itself.
    virtual void StartDriverThread();

    // For the callback, before `Run`: when the buffer will sound, by the host's clock and by the device's.
    void MeasureSampleRate(double hostSeconds, double deviceSampleTime);
    // The engine's work for one buffer, whose first sample sounds at `oscTime`.
    void Run(const AudioChannels& channels, int64_t oscTime);
    // The driver thread's work for one wake-up.
    void ServeEngine();

    World* const mWorld;

private:
    int64_t NextTime() const override { return mBundleHeap.NextTime(); }
    void PerformNext() override;
    void ReleasePacket(OSC_Packet* packet);
    void ServeDriverThread();
    void MeasureLoad(double elapsedSeconds);
    void RunThread();

    MsgFifo mEngineOutQueue;
    MsgFifo mEngineInQueue;
    MsgFifo mPacketQueue;
    BundleHeap mBundleHeap;

    QZ_SyncCondition mBufferDoneSignal;
    std::thread mDriverThread;
    std::atomic<bool> mDriverThreadRuns = false;
    static constexpr int kUnknownPolicy = -1;
    std::atomic<int> mEngineSchedulingPolicy = kUnknownPolicy;

    int mFramesPerBuffer = 0;
    double mSampleRate = 0;
    double mCallbacksPerSecond = 0;
    BlockClock mClock;

    std::atomic<double> mMeasuredSampleRate = 0;
    double mLastHostSeconds = 0; // 0 before the first buffer
    double mLastDeviceSampleTime = 0;

    std::atomic<double> mAverageLoad = 0;
    std::atomic<double> mPeakLoad = 0;
    int mPeakHoldLeft = 0; // buffers until a lower load replaces the peak
};

// The driver for the device that the options ask for.
std::unique_ptr<QZ_AudioDriver> QZ_NewAudioDriver(World* world, const WorldOptions& options);

// Two entries of the interface table, which describes them.
bool SendMsgToEngine(World* world, FifoMsg& msg);
bool SendMsgFromEngine(World* world, FifoMsg& msg);

} // namespace server
