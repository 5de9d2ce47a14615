// The primitives of TempoClock and SystemClock. A time that is no number schedules nothing, and succeeds.
#include "lang/runtime/clocks/scheduler.h"
#include "lang/runtime/clocks/tempo_clock.h"
#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/halt.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

namespace {

// The first instance variables of a TempoClock.
enum TempoClockSlot { queueSlot, pointerSlot, numTempoClockSlots };

using ClockOperation = int (*)(const PrimitiveCall& call, TempoClock& clock);

int refuseTempo(double tempo)
{
    error("invalid tempo %g\n", kroslot::foreignFloat(tempo).asFloat());
    return primFailed;
}

// Whether the running code was woken by the receiver, and so has a logical beat on it.
bool runsOnReceiver(const PrimitiveCall& call)
{
    // Compares identity: the thread's clock must be this very object, not merely one with the same
    // tempo.
    return call.globals()->thread->clock == call.receiver().slot();
}

// The primitive that applies an operation to the receiver's clock, and fails when it has none.
template <ClockOperation operation>
int onRunningClock(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    // The slot count guards the read of `pointerSlot` below, so a receiver without those variables
    // gives a wrong type instead of a read past its end.
    const KroObject* object = call.receiver().asInstance(numTempoClockSlots);
    if (!object)
        return primWrongType;
    // The stored pointer is looked up, not followed directly. A null one, or one left over from a
    // stopped clock, therefore ends in the error below.
    if (TempoClock* clock = findNative<TempoClock>(object->slots()[pointerSlot]))
        return operation(call, *clock);
    error("clock is not running.\n");
    return primFailed;
}

// The same for an operation that a stopped clock simply ignores.
template <ClockOperation operation>
int onClockIfRunning(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* object = call.receiver().asInstance(numTempoClockSlots);
    if (!object)
        return primWrongType;
    TempoClock* clock = findNative<TempoClock>(object->slots()[pointerSlot]);
    // Freeing a clock a second time thus succeeds and does nothing.
    return clock ? operation(call, *clock) : primOk;
}

int prTempoClock_New(VMGlobals* g, int numArgsPushed)
{
    // The receiver must already hold its queue Array, which becomes the clock's heap. The tempo,
    // beat and second arguments fall back to 1, 0 and the present time, so without them the clock
    // stands at beat 0 now.
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* object = call.receiver().asInstance(numTempoClockSlots);
    KroObject* queue = object ? Argument(object->slots()[queueSlot]).asArray() : nullptr;
    if (!queue || queue->isImmutable())
        return primWrongType;
    // Written before any clock exists, for two reasons: an object that cannot be written to fails
    // here with nothing to undo, and a tempo refused below leaves a pointer that finds no clock.
    if (int failure = call.store(object, pointerSlot, kroslot::rawPointer(nullptr)))
        return failure;

    const double tempo = call.arg(1).asDouble().value_or(1);
    // The negation refuses a NaN along with zero and negative tempos.
    if (!(tempo > 0))
        return refuseTempo(tempo);
    const TempoMap map(tempo, call.arg(2).asDouble().value_or(0),
                       call.arg(3).asDouble().value_or(elapsedTime()));
    const TempoClock* clock = TempoClock::create(g, object, queue, map);
    return clock ? call.store(object, pointerSlot, clock->slot()) : primFailed;
}

int freeClock(const PrimitiveCall& call, TempoClock& clock)
{
    clock.Stop();
    // A frozen object keeps its pointer, which no longer finds anything.
    call.store(call.receiver().asObject(), pointerSlot, o_nil);
    return primOk;
}

int clear(const PrimitiveCall&, TempoClock& clock)
{
    clock.Clear();
    return primOk;
}

int dump(const PrimitiveCall&, TempoClock& clock)
{
    clock.Dump();
    return primOk;
}

int sched(const PrimitiveCall& call, TempoClock& clock)
{
    // A task woken by this clock counts from its logical beat, other code from the present one.
    // With a delta of 1 at beat 4.1, a task that was due at 4 schedules for 5, and code from
    // elsewhere for 5.1.
    const std::optional<double> base =
        runsOnReceiver(call) ? Argument(call.globals()->thread->beats).asDouble() : clock.ElapsedBeats();
    const std::optional<double> delta = call.arg(1).asDouble();
    return base && delta ? clock.Add(*base + forwardDelay(*delta), call.arg(2)) : primOk;
}

int schedAbs(const PrimitiveCall& call, TempoClock& clock)
{
    const std::optional<double> beats = call.arg(1).asDouble();
    // A beat already past is not moved forward. It is queued as given and is due as soon as the
    // thread next looks.
    return beats ? clock.Add(*beats, call.arg(2)) : primOk;
}

int tempo(const PrimitiveCall& call, TempoClock& clock)
{
    return call.answer(clock.map().tempo());
}

int beatDur(const PrimitiveCall& call, TempoClock& clock)
{
    return call.answer(clock.map().beatDur());
}

int elapsedBeats(const PrimitiveCall& call, TempoClock& clock)
{
    return call.answer(clock.ElapsedBeats());
}

int beatOfLogicalTime(const PrimitiveCall& call, TempoClock& clock)
{
    // Converts the logical second of the running code with the receiver's mapping. If beat 0 lies
    // at second 0 and the tempo is 2, code running at logical second 10 gets beat 20, however late
    // it really runs.
    const std::optional<double> seconds = Argument(call.globals()->thread->seconds).asDouble();
    return seconds ? call.answer(clock.map().secsToBeats(*seconds)) : primWrongType;
}

int prTempoClock_Beats(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    // Code woken by the receiver carries its beat, which is answered as it stands: a trip through
    // seconds could round it. That path does not look up the clock, so it works even after the
    // task has stopped it.
    if (!runsOnReceiver(call))
        return onRunningClock<beatOfLogicalTime>(g, numArgsPushed);
    const std::optional<double> beats = Argument(g->thread->beats).asDouble();
    return beats ? call.answer(*beats) : primWrongType;
}

// Unlike the next two, this one refuses to stop or reverse the clock.
int setTempoAtBeat(const PrimitiveCall& call, TempoClock& clock)
{
    const std::optional<double> tempo = call.arg(1).asDouble();
    const std::optional<double> beats = call.arg(2).asDouble();
    // The tempo is judged first, so a bad one is posted even when the beat is missing too. An
    // argument that is no number fails without a message of its own.
    if (tempo && !(*tempo > 0))
        return refuseTempo(*tempo);
    if (!tempo || !beats)
        return primFailed;
    // The given beat keeps its time and the others move around it. Going from tempo 1 to 2 at beat
    // 8, which falls at second 8, brings beat 10 from second 10 to second 9.
    clock.SetTempoAtBeat(*tempo, *beats);
    return primOk;
}

int setTempoAtTime(const PrimitiveCall& call, TempoClock& clock)
{
    double tempo = 0, seconds = 0;
    if (call.read(tempo, seconds) != primOk)
        return primFailed;
    // Zero and negative tempos pass. `nextDeadline` then has nothing to offer, and the thread
    // waits until the clock is changed.
    if (std::isnan(tempo))
        return refuseTempo(tempo);
    clock.SetTempoAtTime(tempo, seconds);
    return primOk;
}

int setAll(const PrimitiveCall& call, TempoClock& clock)
{
    double tempo = 0, beats = 0, seconds = 0;
    if (call.read(tempo, beats, seconds) != primOk)
        return primFailed;
    if (std::isnan(tempo))
        return refuseTempo(tempo);
    // Nothing is kept continuous here. Tempo 2, beat 0 and second 10 put beat 4 at second 12,
    // whatever the mapping was before, and tasks already queued keep their beat numbers.
    clock.SetAll(tempo, beats, seconds);
    return primOk;
}

int beatsToSecs(const PrimitiveCall& call, TempoClock& clock)
{
    const std::optional<double> beats = call.arg(1).asDouble();
    // A conversion has to answer a number, so a bad argument fails here, whereas the scheduling
    // calls let it pass.
    return beats ? call.answer(clock.map().beatsToSecs(*beats)) : primFailed;
}

int secsToBeats(const PrimitiveCall& call, TempoClock& clock)
{
    const std::optional<double> seconds = call.arg(1).asDouble();
    return seconds ? call.answer(clock.map().secsToBeats(*seconds)) : primFailed;
}

int prSystemClock_Clear(VMGlobals*, int)
{
    schedClearUnsafe();
    return primOk;
}

// Counts from the logical time of the running code.
int prSystemClock_Sched(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const std::optional<double> seconds = Argument(g->thread->seconds).asDouble();
    const std::optional<double> delta = call.arg(1).asDouble();
    // A task due at second 5 that runs at 5.02 and asks for a delay of 1 is scheduled for second
    // 6. A negative delay gives second 5.
    return seconds && delta ? schedAdd(*seconds + forwardDelay(*delta), call.arg(2)) : primOk;
}

int prSystemClock_SchedAbs(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const std::optional<double> time = call.arg(1).asDouble();
    // Beats are seconds on this clock, so the argument is on the same scale as `elapsedTime` and
    // needs no mapping.
    return time ? schedAdd(*time, call.arg(2)) : primOk;
}

int prElapsedTime(VMGlobals* g, int numArgsPushed)
{
    // The real time, not the logical one: it moves on while a task runs, so two calls in one task
    // can differ.
    return PrimitiveCall(g, numArgsPushed).answer(elapsedTime());
}

// The application clock is the class library's own; a halt reaches its tasks through these.
int prAppClock_HoldTaskDueAtOnce(VMGlobals* g, int numArgsPushed)
{
    holdTaskDueAtOnce(PrimitiveCall(g, numArgsPushed).arg(1).isTrue());
    return primOk;
}

int prAppClock_TakeKeptHalt(VMGlobals*, int)
{
    takeKeptHalt();
    return primOk;
}

} // namespace

void initSchedPrimitives()
{
    // The number in each row counts the receiver: `sched` reads arguments 1 and 2 and is listed
    // with 3. Keep it in step with the highest argument that the function reads.
    definePrimitives({
        {"_TempoClock_New", prTempoClock_New, 4},
        {"_TempoClock_Free", onClockIfRunning<freeClock>, 1},
        {"_TempoClock_Clear", onClockIfRunning<clear>, 1},
        {"_TempoClock_Dump", onClockIfRunning<dump>, 1},
        {"_TempoClock_Sched", onRunningClock<sched>, 3},
        {"_TempoClock_SchedAbs", onRunningClock<schedAbs>, 3},
        {"_TempoClock_Tempo", onRunningClock<tempo>, 1},
        {"_TempoClock_BeatDur", onRunningClock<beatDur>, 1},
        {"_TempoClock_ElapsedBeats", onRunningClock<elapsedBeats>, 1},
        {"_TempoClock_Beats", prTempoClock_Beats, 1},
        {"_TempoClock_SetTempoAtBeat", onRunningClock<setTempoAtBeat>, 3},
        {"_TempoClock_SetTempoAtTime", onRunningClock<setTempoAtTime>, 3},
        {"_TempoClock_SetAll", onRunningClock<setAll>, 4},
        {"_TempoClock_BeatsToSecs", onRunningClock<beatsToSecs>, 2},
        {"_TempoClock_SecsToBeats", onRunningClock<secsToBeats>, 2},
        {"_SystemClock_Clear", prSystemClock_Clear, 1},
        {"_SystemClock_Sched", prSystemClock_Sched, 3},
        {"_SystemClock_SchedAbs", prSystemClock_SchedAbs, 3},
        {"_ElapsedTime", prElapsedTime, 1},
        {"_AppClock_HoldTaskDueAtOnce", prAppClock_HoldTaskDueAtOnce, 2},
        {"_AppClock_TakeKeptHalt", prAppClock_TakeKeptHalt, 1},
    });
}
