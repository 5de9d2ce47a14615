/*
 * Runs native tasks against the interpreter under the language lock. The entry functions differ in
 * how they get the lock, then leave it to `runLocked`, which releases it and stops the task's
 * exceptions. Within a task, `sendSlots` puts a message on the interpreter's stack and runs it.
 */
#include "lang/runtime/interpreter/entry.h"

#include "lang/runtime/interpreter/interpreter.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/interpreter/machine/run_state.h"
#include "lang/runtime/interpreter/machine/stack.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/post/post.h"

#include <algorithm>

namespace {

// The caller has just taken the lock; this releases it.
bool runLocked(OSAccess access, const LanguageTask& task)
{
    const std::lock_guard lock(gLangMutex, std::adopt_lock);
    if (!compiledOK)
        return false;

    VMGlobals* g = gMainVMGlobals;
    LanguageEntry entry(g);
    g->canCallOS = access == OSAccess::Allowed;
    try {
        task(entry);
    } catch (const EscapeJump&) {
        // A message too long for the stack, which has been reported.
    } catch (const std::exception& exception) {
        error("%s", exception.what());
    } catch (...) {
        error("An unknown exception ended a call into the language.\n");
    }
    // Reached after an exception too, since each handler falls through, so the permission ends
    // with the entry.
    g->canCallOS = false;
    return true;
}

} // namespace

kroslot LanguageEntry::sendSlots(KroSymbol* selector, std::span<const kroslot> slots)
{
    VMGlobals* g = mGlobals;
    reserveStack(g, std::ssize(slots));
    // `sp` stays on the last slot in use: a receiver and two arguments raise it by three.
    g->sp = std::ranges::copy(slots, g->sp + 1).out - 1;
    const uint64_t haltedRuns = run_state::gHaltedRuns;
    if (mSeconds)
        runInterpreterAt(g, selector, static_cast<int>(slots.size()), *mSeconds);
    else
        runInterpreter(g, selector, static_cast<int>(slots.size()));
    // A changed count tells a halt from a message that merely answers nil.
    mWasHalted = run_state::gHaltedRuns != haltedRuns;
    return g->result;
}

void enterLanguage(OSAccess access, LanguageTask task)
{
    if (gLangMutex.heldByThisThread())
        deferToMainThread([access, task = std::move(task)] { enterLanguageNow(access, task); });
    else
        enterLanguageNow(access, task);
}

bool enterLanguageNow(OSAccess access, const LanguageTask& task, std::stop_token stop)
{
    // The order matters: `runLocked` adopts the lock, so it may run only once that is taken.
    return !gLangMutex.heldByThisThread() && gLangMutex.lockUnlessStopped(stop) && runLocked(access, task);
}

bool enterLanguageIfIdle(OSAccess access, const LanguageTask& task)
{
    return gLangMutex.try_lock() && runLocked(access, task);
}
