// What the interpreter keeps for halt.h: one word, read by every loop step, that counts the runs in
// progress and holds a halt that was asked for. The request lasts until the outermost run has ended, so
// that a run nested inside a primitive cannot leave its caller running on. No request survives the
// last run, because the word is cleared as the count drops to zero; nor does a press's wait for that
// end, so that a halt that the wait turns into cannot reach a later run.
#pragma once

#include "lang/runtime/interpreter/machine/registers.h"

#include <atomic>
#include <cstdint>

namespace run_state {

inline constexpr uint32_t haltRequested = 1u << 31;
inline constexpr uint32_t haltPosted = 1u << 30;
// A press at rest waits for the runs in progress to end (halt.h's `interruptAtRest`).
inline constexpr uint32_t runEndAwaited = 1u << 29;
inline constexpr uint32_t runCountMask = runEndAwaited - 1;

inline constinit std::atomic<uint32_t> gWord = 0;
static_assert(decltype(gWord)::is_always_lock_free, "a signal handler changes it");

// The runs that a halt has ended so far. Under the language lock.
inline constinit uint64_t gHaltedRuns = 0;

inline void beginRun()
{
    gWord.fetch_add(1);
}
void endRun();

// One run of the interpreter, from its first send to its end.
class Run {
public:
    Run() { beginRun(); }
    ~Run() { endRun(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
};

// Posts the line, once for all the nested runs, and leaves the run.
[[noreturn]] void halt();

} // namespace run_state

QZ_INLINE void stopIfInterrupted()
{
    if (run_state::gWord.load(std::memory_order_relaxed) & run_state::haltRequested) [[unlikely]]
        run_state::halt();
}
