/*
 * Runs a world on a device's buffers and passes messages between the engine thread and the driver
 * thread. `Setup` takes the device's format, from which the clock and the callback rate follow, so
 * it comes before `Start`. For each buffer `Run` sets the clock, performs what the queues hold and
 * computes the blocks, with this object as their source of timed bundles. Spent packets go back
 * through the out queue, which `ServeEngine` performs under the world's lock.
 */
#include "server/audio/audio_driver.h"

#include "platform/host_clock.h"
#include "platform/thread_priority.h"
#include "server/commands/dispatch.h"
#include "server/core/world.h"
#include "server/definitions/library.h"
#include "server/dsp/processor.h"

#include <sched.h>

namespace server {
namespace {

// The share that one buffer's measurement has in each smoothed figure.
constexpr double kRateSmoothing = 0.002;
constexpr double kLoadSmoothing = 0.1;

constexpr const char* kScheduleFull = "too many scheduled bundles (2048); this one was dropped";
static_assert(BundleHeap::kCapacity == 2048, "the text names the size");

// A plug-in can keep messages going to and fro for ever; quitting does not wait for that.
constexpr int kMaxDrainRounds = 10'000;

// Serves a world without a driver: the calling thread performs and frees the message itself, so no
// queue can refuse it.
bool PerformAtOnce(FifoMsg msg)
{
    msg.Perform();
    msg.Free();
    return true;
}

} // namespace

QZ_AudioDriver::~QZ_AudioDriver()
{
    // `Stop` must have joined the driver thread by now, as destroying a joinable `std::thread`
    // ends the process. Packets still scheduled belong to the heap, so they are deleted here.
    mPacketQueue.Discard();
    while (!mBundleHeap.IsEmpty())
        delete mBundleHeap.Remove();
}

bool QZ_AudioDriver::Setup()
{
    if (!DriverSetup(&mFramesPerBuffer, &mSampleRate))
        return false;
    mClock = BlockClock(mSampleRate, mWorld->mBlockSize);
    mCallbacksPerSecond = mSampleRate / mFramesPerBuffer;
    mMeasuredSampleRate = mSampleRate;
    World_SetSampleRate(mWorld, mSampleRate);
    if (mWorld->mVerbosity >= 0)
        qzprintf("QZ_AudioDriver: sample rate = %f, driver's block size = %d\n", mSampleRate,
                 mFramesPerBuffer);
    return true;
}

bool QZ_AudioDriver::Start()
{
    World_Start(mWorld);
    StartDriverThread();
    return DriverStart();
}

void QZ_AudioDriver::StartDriverThread()
{
    // Set before the thread exists, or its loop could find false and end at once.
    mDriverThreadRuns = true;
    mDriverThread = std::thread([this] { RunThread(); });
}

void QZ_AudioDriver::Stop()
{
    DriverStop();
    if (mDriverThreadRuns.exchange(false) && mDriverThread.joinable()) {
        // The flag is already false here, so the woken thread leaves its loop instead of waiting
        // for a buffer that will not come.
        mBufferDoneSignal.Signal();
        mDriverThread.join();
    }
}

void QZ_AudioDriver::Drain()
{
    // Performing a message at one end may queue another for the other end, so the rounds go on
    // until both queues are idle.
    for (int round = 0; round < kMaxDrainRounds; ++round) {
        ServeDriverThread();
        ServeEngine();
        if (mEngineInQueue.IsIdle() && mEngineOutQueue.IsIdle()
            && !mWorld->mHiddenWorld->mDefsAwaitingDeletion)
            break;
    }
    mWorld->mHiddenWorld->mEngineText.PrintReports();
}

bool QZ_AudioDriver::SendOscPacketMsgToEngine(const FifoMsg& msg)
{
    mPacketQueue.Free();
    return mPacketQueue.Write(msg);
}

bool QZ_AudioDriver::SendMsgToEngine(const FifoMsg& msg)
{
    mEngineInQueue.Free();
    return mEngineInQueue.Write(msg);
}

void QZ_AudioDriver::SendMsgToEngine(const FifoMsg& msg, HeldMsg& place)
{
    mEngineInQueue.Free();
    mEngineInQueue.WriteOrHold(msg, place);
}

void QZ_AudioDriver::Schedule(OSC_Packet* packet, int64_t time)
{
    if (time < mClock.BlockTime() && mWorld->mVerbosity >= 0) {
        const int64_t lateness = OSCTimeDifference(mClock.BlockTime(), time);
        qzprintf("late %.9f\n", static_cast<double>(lateness) / oscUnitsPerSecond);
    }
    if (!mBundleHeap.Add(time, packet)) {
        // The refusal reads the packet's data and reply address, so the release comes after it.
        RefuseBundle(mWorld, packet->mData, &packet->mReplyAddr, kScheduleFull);
        ReleasePacket(packet);
    }
}

void QZ_AudioDriver::ClearSchedule()
{
    while (!mBundleHeap.IsEmpty())
        ReleasePacket(mBundleHeap.Remove());
}

void QZ_AudioDriver::PerformNext()
{
    OSC_Packet* packet = mBundleHeap.Remove();
    ReportingExceptions([&] { PerformOSCBundle(mWorld, packet->mData, &packet->mReplyAddr); });
    ReleasePacket(packet);
}

void QZ_AudioDriver::ReleasePacket(OSC_Packet* packet)
{
    // The packet carries its own place to wait in, so a full queue does not lose it.
    SendMsgFromEngine({FreeOSCPacket, nullptr, packet, mWorld}, packet->mHeld);
}

void QZ_AudioDriver::MeasureSampleRate(double hostSeconds, double deviceSampleTime)
{
    const double seconds = hostSeconds - mLastHostSeconds;
    const double samples = deviceSampleTime - mLastDeviceSampleTime;
    // The first call has nothing to compare with, and a clock that stood still or went back gives
    // no rate; both only store their readings. From 48000, a buffer measured at 48010 moves the
    // rate by 10 * 0.002, to 48000.02.
    if (mLastHostSeconds != 0 && seconds > 0 && samples > 0) {
        const double rate =
            MeasuredSampleRate() + (samples / seconds - MeasuredSampleRate()) * kRateSmoothing;
        mMeasuredSampleRate.store(rate, std::memory_order_relaxed);
        mClock.SetPace(rate, mWorld->mBlockSize);
    }
    mLastHostSeconds = hostSeconds;
    mLastDeviceSampleTime = deviceSampleTime;
}

void QZ_AudioDriver::Run(const AudioChannels& channels, int64_t oscTime)
{
    const uint64_t startNanos = hostNanos();
    const DenormalsAreZero denormalMode;
    const TextRing::Capture capture(mWorld->mHiddenWorld->mEngineText);
    // `sched_getscheduler(0)` asks about the calling thread, so the engine must ask for itself.
    // The reset flag is masked out because `RankAsHelper` compares the bare policy.
    if (mEngineSchedulingPolicy.load(std::memory_order_relaxed) == kUnknownPolicy)
        mEngineSchedulingPolicy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;

    // Comes before the packets, as `Schedule` judges lateness by this clock.
    mClock.SetTime(oscTime);
    ServeDriverThread();
    mPacketQueue.Perform();
    ReportingExceptions([&] {
        const int blockSize = mWorld->mBlockSize;
        for (int frame = 0; frame <= mFramesPerBuffer - blockSize; frame += blockSize)
            World_ComputeBlock(mWorld, channels, frame, mClock, *this);
    });

    MeasureLoad(static_cast<double>(hostNanos() - startNanos) * secondsPerNano);
    mBufferDoneSignal.Signal();
}

// The engine's end of the queues between the two threads.
void QZ_AudioDriver::ServeDriverThread()
{
    mEngineOutQueue.Free();
    GraphDef_RetryDeletions(mWorld);
    mEngineInQueue.Perform();
}

void QZ_AudioDriver::MeasureLoad(double elapsedSeconds)
{
    // At 93.75 callbacks a second, 2 ms of work is 0.002 * 93.75 * 100 = 18.75 percent.
    const double load = elapsedSeconds * mCallbacksPerSecond * 100;
    mAverageLoad.store(AverageLoad() + (load - AverageLoad()) * kLoadSmoothing, std::memory_order_relaxed);
    // A higher load becomes the peak at once and restarts the hold. Otherwise the peak stands for
    // about a second of buffers, and then the current load replaces it.
    if (load > PeakLoad() || --mPeakHoldLeft <= 0) {
        mPeakLoad.store(load, std::memory_order_relaxed);
        mPeakHoldLeft = static_cast<int>(mCallbacksPerSecond);
    }
}

void QZ_AudioDriver::ServeEngine()
{
    const std::lock_guard lock(*mWorld->mNRTLock);
    mWorld->mHiddenWorld->mEngineText.Print();
    mEngineInQueue.Free();
    World_PerformNotifications(mWorld);
    mEngineOutQueue.Perform();
}

bool QZ_AudioDriver::RankAsHelper() const
{
    const int policy = mEngineSchedulingPolicy.load(std::memory_order_relaxed);
    if (policy == kUnknownPolicy)
        return false;
    // A refusal leaves the thread as it was, which is below the engine too.
    if (policy == SCHED_FIFO || policy == SCHED_RR)
        requestRealTimePriority(pthread_self(), ThreadPriority::serverHelper);
    return true;
}

void QZ_AudioDriver::RunThread()
{
    // The first buffer shows the engine's rank.
    mBufferDoneSignal.WaitOnce();
    RankAsHelper();

    while (mDriverThreadRuns) {
        ServeEngine();
        mBufferDoneSignal.WaitOnce();
    }
}

bool SendMsgToEngine(World* world, FifoMsg& msg)
{
    QZ_AudioDriver* driver = world->mHiddenWorld->mAudioDriver.get();
    return driver ? driver->SendMsgToEngine(msg) : PerformAtOnce(msg);
}

bool SendMsgFromEngine(World* world, FifoMsg& msg)
{
    QZ_AudioDriver* driver = world->mHiddenWorld->mAudioDriver.get();
    return driver ? driver->SendMsgFromEngine(msg) : PerformAtOnce(msg);
}

} // namespace server
