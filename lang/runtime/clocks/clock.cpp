/*
 * Sleeps until the earliest queued beat is due, wakes that task, and queues it again if it answers
 * a number. Run keeps the language lock except while it waits or lets others in between tasks, so
 * the queue, the mapping and the flags need no lock of their own. Whatever may bring the next
 * deadline forward notifies mWakeCond, and the loop then works out its wait afresh.
 */
#include "lang/runtime/clocks/clock.h"

#include "lang/runtime/clocks/heap.h"
#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/argument.h"
#include "lang/runtime/interpreter/halt.h"
#include "lang/runtime/interpreter/interpreter.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/post/repeated_posts.h"
#include "platform/host_clock.h"

namespace {

// Thirty years: any later deadline is as good as none, and would overflow the host clock.
constexpr double latestDeadline = 1e9;

// A mapping of huge numbers can round a task to "not yet" past its deadline. It is then retried at this pace.
constexpr double retrySeconds = 0.001;

std::chrono::steady_clock::time_point hostTimeOf(double elapsed)
{
    // Rounded up, since a wait that ended a fraction of a nanosecond early would find the task not
    // yet due.
    const auto nanos = gHostStartNanos + uint64_t(std::ceil(elapsed / secondsPerNano));
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(nanos));
}

// A Thread shows the beat that it is queued for, or nil.
void setNextBeat(kroslot task, kroslot beat)
{
    if (auto* thread = Argument(task).asKindOf<KroThread>(class_thread))
        thread->nextBeat = beat;
}

// The task's answer; nil when it threw.
kroslot awake(VMGlobals* g, kroslot task, double beats, double seconds, kroslot clock)
{
    for (const kroslot slot : {task, kroslot::computedFloat(beats), kroslot::computedFloat(seconds), clock})
        *++g->sp = slot;
    try {
        runAwakeMessage(g);
        return g->result;
    } catch (const std::exception& exception) {
        // An exception that left the thread's function would end the whole process. Nil is no
        // number, so the task is not queued again.
        error("%s", exception.what());
    } catch (...) {
        error("An unknown exception ended a scheduled task.\n");
    }
    return o_nil;
}

} // namespace

void Clock::attach(KroObject* langObject, KroObject* queue)
{
    mLangObj.set(langObject);
    mBeatQueue.set(queue);
}

void Clock::start(ThreadPriority priority)
{
    // A thread that has ended stays joinable until `join`, so a restart needs that call first.
    if (mClockThread.joinable())
        return;
    mRunning = true;
    mEnded = false;
    mClockThread = std::thread(&Clock::Run, this);
    requestRealTimePriority(mClockThread.native_handle(), priority);
}

void Clock::StopReq()
{
    mRunning = false;
    mWakeCond.notify_one();
}

void Clock::join()
{
    if (mClockThread.joinable())
        mClockThread.join();
}

void Clock::SetAll(double tempo, double beats, double seconds)
{
    // Queued beats stay as they are and only their times move: counted from beat 0 at second 0,
    // beat 8 falls at second 8 with tempo 1, but at second 4 with tempo 2.
    mMap = TempoMap(tempo, beats, seconds);
    mWakeCond.notify_one();
}

double Clock::ElapsedBeats() const
{
    return mMap.secsToBeats(elapsedTime());
}

int Clock::Add(double beats, kroslot task)
{
    KroObject* queue = mBeatQueue.object();
    if (!queue || std::isnan(beats))
        return primOk;
    if (queue->isImmutable())
        return primImmutable;
    // Only a new first beat changes the deadline. With the first at 4, adding 6 lets the thread
    // sleep on, while adding 3 wakes it.
    const std::optional<double> previous = firstBeat();
    if (!addheap(mVM, queue, beats, task)) {
        postRepeatable("scheduler queue is full.");
        return primOk;
    }
    setNextBeat(task, kroslot::computedFloat(beats));
    if (firstBeat() != previous)
        mWakeCond.notify_one();
    return primOk;
}

void Clock::Clear()
{
    KroObject* queue = mBeatQueue.object();
    if (!queue)
        return;
    for (int taskSlot = heapTaskSlot; taskSlot < queue->size; taskSlot += slotsPerHeapEntry)
        setNextBeat(queue->slots()[taskSlot], o_nil);
    queue->size = 0;
    mWakeCond.notify_one();
}

void Clock::Dump() const
{
    post("mTempo %g\n", mMap.tempo());
    post("mBeatDur %g\n", mMap.beatDur());
    post("mBeats %g\n", mBeats);
    post("seconds %g\n", mMap.beatsToSecs(mBeats));
    post("mBaseSeconds %g\n", mMap.baseSeconds());
    post("mBaseBeats %g\n", mMap.baseBeats());
}

bool Clock::wakeDueTasks(double seconds)
{
    const double beats = mMap.secsToBeats(seconds);
    const auto isDue = [&](std::optional<double> beat) { return mRunning && beat && *beat <= beats; };
    if (!isDue(firstBeat()))
        return false;
    const HaltableRound round;
    // A task that asks to run again at once keeps the round going for good, so each run lets in whoever
    // waits for the lock, and a halt ends the round.
    while (wakeFirstTask(round)) {
        gLangMutex.letWaitersIn();
        // Asked again after the lock was offered, because others may have emptied the queue or
        // stopped the clock meanwhile.
        if (!isDue(firstBeat()))
            break;
    }
    return true;
}

std::optional<double> Clock::nextDeadline() const
{
    const std::optional<double> beat = firstBeat();
    // Written as a negation to catch a NaN tempo too. At tempo 0 or below, time brings no later
    // beat.
    if (!beat || !(mMap.tempo() > 0))
        return std::nullopt;
    const double deadline = mMap.beatsToSecs(*beat);
    return std::isfinite(deadline) && deadline < latestDeadline ? std::optional(deadline) : std::nullopt;
}

void Clock::Run()
{
    std::unique_lock lock(gLangMutex);
    while (mRunning) {
        const double now = elapsedTime();
        if (wakeDueTasks(now))
            continue;
        if (const std::optional<double> deadline = nextDeadline())
            mWakeCond.wait_until(lock, hostTimeOf(*deadline > now ? *deadline : now + retrySeconds));
        else
            mWakeCond.wait(lock);
    }
    // Still under the lock. From here on `Add` finds no queue and schedules nothing.
    attach(nullptr, nullptr);
    mEnded = true;
}

std::optional<double> Clock::firstBeat() const
{
    double beat;
    kroslot task;
    const KroObject* queue = mBeatQueue.object();
    return queue && lookheap(queue, &beat, &task) ? std::optional(beat) : std::nullopt;
}

bool Clock::wakeFirstTask(const HaltableRound& round)
{
    kroslot task;
    getheap(mVM, mBeatQueue.object(), &mBeats, &task);
    mWakingTask.set(task);
    // Done before the call, so that a beat for which the task queues itself while it runs is not
    // wiped.
    setNextBeat(task, o_nil);
    const kroslot delta = awake(mVM, task, mBeats, mMap.beatsToSecs(mBeats), mLangObj.get());
    const bool isHalted = round.endsWith(task);
    // Counts from the due beat: a task due at 4 but woken at 4.1 that answers 1 is queued for 5. A
    // halted task is dropped whatever it answered.
    if (delta.isNumber() && !isHalted)
        Add(mBeats + forwardDelay(delta.asNumber()), task);
    // Held until `Add` has queued the task, as nothing else may keep it reachable before that.
    mWakingTask.reset();
    return !isHalted;
}
