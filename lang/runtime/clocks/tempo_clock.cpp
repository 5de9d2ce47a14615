#include "lang/runtime/clocks/tempo_clock.h"

#include "lang/runtime/clocks/scheduler.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/post/post.h"

#include <list>
#include <system_error>
#include <utility>

namespace {

// Changed only under the language lock. Never destroyed: clocks may still run while the process exits.
std::list<TempoClock>& sAll = *new std::list<TempoClock>;

// A primitive cannot wait for a clock's thread, which needs the lock to end; so stopped clocks are
// deleted here, at a later occasion.
void deleteEndedClocks()
{
    sAll.remove_if([](TempoClock& clock) {
        if (clock.hasEnded())
            clock.join();
        return clock.hasEnded();
    });
}

std::list<TempoClock> stopAndTakeAll()
{
    const std::lock_guard lock(gLangMutex);
    for (TempoClock& clock : sAll)
        clock.Stop();
    return std::exchange(sAll, {});
}

} // namespace

TempoClock* TempoClock::create(VMGlobals* g, KroObject* langObject, KroObject* queue, const TempoMap& map)
{
    deleteEndedClocks();
    TempoClock& clock = sAll.emplace_front(g, map);
    clock.attach(langObject, queue);
    try {
        clock.start(ThreadPriority::tempoClock);
    } catch (const std::system_error& failure) {
        post("Couldn't start thread for TempoClock: %s\n", failure.code().message().c_str());
        sAll.pop_front();
        return nullptr;
    }
    return &clock;
}

void TempoClock::Stop()
{
    retire();
    StopReq();
}

void TempoClock_stopAll()
{
    for (TempoClock& clock : stopAndTakeAll())
        clock.join();
}
