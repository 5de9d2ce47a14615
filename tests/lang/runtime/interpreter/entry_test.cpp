#include "lang/compiler/scoped_value.h"
#include "lang/runtime/interpreter/halt.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/memory/gc.h"
#include "tests/lang/runtime/running_library.h"
#include "tests/support/wait.h"

#include <chrono>
#include <csignal>
#include <gmock/gmock.h>
#include <random>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

using testing::HasSubstr;

namespace {

// Stands in for the primitive behind `Runtime.blork`, which is there to be broken into.
std::function<int(VMGlobals*)> gOnBlork;

class Entry : public RunningLibrary {
protected:
    static void onBlork(std::function<int(VMGlobals*)> action)
    {
        const std::lock_guard lock(gLangMutex);
        gOnBlork = std::move(action);
        gPrimitiveTable.table[getsym("_Blork")->primitiveIndex].fn = [](VMGlobals* g, int) {
            return gOnBlork(g);
        };
    }

    // The value of the code, as text.
    static std::string run(std::string_view code)
    {
        std::string text;
        enterLanguageNow(OSAccess::Denied, [&](LanguageEntry& entry) {
            const kroslot value = entry.send(code, "interpret");
            text = *Argument(entry.send(value, "asString")).asString();
            EXPECT_EQ(g->gc->StackDepth(), 0);
        });
        return text;
    }
};

TEST_F(Entry, SendsNativeValuesWithTheAccessAskedFor)
{
    for (OSAccess access : {OSAccess::Allowed, OSAccess::Denied}) {
        EXPECT_TRUE(enterLanguageNow(access, [&](LanguageEntry& entry) {
            EXPECT_EQ(entry.send(3, "max", 4.5), kroslot::computedFloat(4.5));
            EXPECT_EQ(entry.send("four", "size"), kroslot::integer(4));
            EXPECT_EQ(entry.send(getsym("Runtime")->classobj, "canCallOS").isTrue(),
                      access == OSAccess::Allowed);
        }));
        EXPECT_FALSE(g->canCallOS);
    }
}

TEST_F(Entry, ARunMayBeginWithAResumeButNotWithAFunction)
{
    enterLanguageNow(OSAccess::Denied, [](LanguageEntry& entry) {
        const Rooted routine = evaluate("Routine { |input| (input + 1).yield }");
        EXPECT_EQ(entry.send(routine.get(), "next", 1), o_two);
        EXPECT_EQ(entry.send(evaluate("{ [1].first }").get(), "value"), o_nil);
    });
    EXPECT_THAT(posted(), HasSubstr("return from Function at top of call stack.\n"));
}

TEST_F(Entry, AnEntryFromInsideAPrimitiveIsDeferred)
{
    bool ran = false;
    onBlork([&](VMGlobals*) {
        EXPECT_FALSE(enterLanguageNow(OSAccess::Denied, [](LanguageEntry&) { ADD_FAILURE(); }));
        EXPECT_FALSE(enterLanguageIfIdle(OSAccess::Denied, [](LanguageEntry&) { ADD_FAILURE(); }));
        enterLanguage(OSAccess::Denied, [&](LanguageEntry&) { ran = true; });
        return primOk;
    });
    EXPECT_EQ(run("1 + { Runtime.blork; 2 }.value"), "3");
    EXPECT_FALSE(ran);
    runDeferredOperations();
    EXPECT_TRUE(ran);
}

TEST_F(Entry, AThreadThatWaitsForTheLockCanBeJoinedByItsHolder)
{
    const std::lock_guard lock(gLangMutex);
    std::jthread reader([](std::stop_token stop) {
        EXPECT_FALSE(enterLanguageNow(
            OSAccess::Denied, [](LanguageEntry&) { ADD_FAILURE(); }, stop));
    });
}

TEST_F(Entry, ThreadsTakeTurns)
{
    run("n = 0");
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([] {
                for (int turn = 0; turn < 100; ++turn)
                    run("n = n + 1");
            });
    }
    EXPECT_EQ(run("n"), "400");
}

TEST_F(Entry, APrimitiveThatThrowsFailsWithItsStackRestored)
{
    onBlork([](VMGlobals* g) -> int {
        *++g->sp = o_nil;
        throw std::runtime_error("no luck\n");
    });
    EXPECT_EQ(run("1 + try { Runtime.blork } { |error| if (error.receiver === Runtime) { error.code } }"),
              "5011");
    EXPECT_THAT(posted(), testing::MatchesRegex(
                              "caught exception in primitive Meta_Runtime:blork\n.*ERROR: no luck\n"));
}

TEST_F(Entry, TheSignalEndsOnlyTheEndlessRunAndSaysWhere)
{
    std::binary_semaphore started(0);
    onBlork([&](VMGlobals*) {
        started.release();
        return primOk;
    });
    // Each line is endless from the step after the primitive, so that the halt can only fall where the line
    // runs away (in the routine, the primitive runs inside it, past the frames that start it).
    const std::string longText = '"' + std::string(100, 'a') + "c\"";
    for (const std::string& endless : std::vector<std::string>{
             "Runtime.blork; loop { }", "Runtime.blork; f = { f.value }; f.value",
             "Runtime.blork; inf.do { }", "Routine { Runtime.blork; loop { } }.next",
             "Runtime.blork; \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac\".findRegexp(\"(a*)*b\")",
             "Runtime.blork; \"(a*)(a*)(a*)\\\\3\\\\2\\\\1b\".matchRegexp(" + longText + ")",
             "Runtime.blork; \"((a{1,100}){1,100}){1,100}b\".matchRegexp(\"a\")"}) {
        std::jthread interrupter([&] {
            started.acquire();
            raise(SIGUSR1);
        });
        EXPECT_EQ(run(endless), "nil") << endless;
        EXPECT_EQ(run("thisThread === thisProcess.mainThread"), "true");
        EXPECT_THAT(posted(),
                    testing::ContainsRegex("ERROR: Interrupted in a function, run by String:interpret.\n$"));
    }
}

TEST_F(Entry, AHaltWhileNothingRunsIsForgotten)
{
    EXPECT_FALSE(isLanguageRunning());
    EXPECT_FALSE(haltRunningCode());
    raise(SIGUSR1);
    EXPECT_EQ(run("3 + 4"), "7");
    EXPECT_EQ(posted(), "");
}

// The halt is asked for where the run cannot see it: in the middle of a primitive, or from another thread.
TEST_F(Entry, AHaltEndsTheRunOfTheThreadThatHoldsTheLock)
{
    onBlork([](VMGlobals*) {
        EXPECT_TRUE(haltRunningCode());
        return primOk;
    });
    EXPECT_EQ(run("[1, 2].collect { |x| Runtime.blork; x }"), "nil");
    EXPECT_THAT(posted(), HasSubstr("ERROR: Interrupted in a function, run by String:interpret.\n"));
    EXPECT_EQ(run("[1, 2].collect { |x| x }"), "[1, 2]");

    struct Case {
        const char* start;
        const char* entry;
    };
    ASSERT_TRUE(openLanguagePort());
    // Tasks that ask to run again at once keep their clock's round going, and let others in between runs.
    for (const Case& elsewhere :
         {Case{"SystemClock.sched(0, { loop { } })", "Function:awake"},
          Case{"TempoClock.new.sched(0, { loop { } })", "Function:awake"},
          Case{"OSCListener('/spin', { loop { } }); NetAddr.lang.sendMsg('/spin')", "Main:recvOSCmessage"},
          Case{"SystemClock.sched(0, { 0 })", "Function:awake"},
          Case{"Routine { loop { 0.wait } }.play(TempoClock.new)", "Routine:awake"}}) {
        SCOPED_TRACE(elsewhere.start);
        run(elsewhere.start);
        ASSERT_TRUE(test::waitUntil(isLanguageRunning));
        EXPECT_TRUE(haltRunningCode());
        EXPECT_EQ(run("3 + 4"), "7");
        EXPECT_THAT(posted(), testing::ContainsRegex(std::string("ERROR: Interrupted in [^\n]*, run by ")
                                                     + elsewhere.entry + ".\n$"));
        EXPECT_FALSE(isLanguageRunning());
    }
}

// Between the ticks of the application clock nothing runs, so a halt is kept for its task that asks to run
// again at once, which takes it at the next tick and is gone.
TEST_F(Entry, AHaltIsKeptForTheApplicationClocksTaskThatRunsAgainAtOnce)
{
    const auto tick = [] { return run("thisProcess.tick; ~runs"); };
    EXPECT_EQ(run("~runs = 0; AppClock.sched(0, { ~runs = ~runs + 1; 0 }); ~runs"), "0");
    EXPECT_FALSE(isLanguageRunning());
    EXPECT_EQ(tick(), "1");
    EXPECT_EQ(tick(), "2");
    EXPECT_TRUE(isLanguageRunning());
    EXPECT_TRUE(haltRunningCode());
    EXPECT_TRUE(isHaltAwaited());
    EXPECT_EQ(run("3 + 4"), "7");
    EXPECT_EQ(tick(), "nil");
    EXPECT_THAT(posted(),
                HasSubstr("ERROR: Interrupted in Meta_AppClock:prWake, run by String:interpret.\n"));
    EXPECT_EQ(tick(), "2");
    EXPECT_FALSE(isLanguageRunning());
    EXPECT_FALSE(isHaltAwaited());
}

// A press at rest leaves a turn that ends by itself alone, and halts code that runs on past its moment,
// at once a task of the application clock that runs again at once, and as soon as a press that halts
// whatever runs comes meanwhile.
TEST_F(Entry, APressAtRestHaltsOnlyCodeThatRunsOn)
{
    const auto press = [] {
        forgetInterruptions();
        return interruptAtRest();
    };
    EXPECT_EQ(press(), Interruption::idle);
    onBlork([&](VMGlobals*) {
        EXPECT_EQ(press(), Interruption::unsettled);
        return primOk;
    });
    EXPECT_EQ(run("Runtime.blork; 7"), "7");
    EXPECT_EQ(settleInterruption(), Interruption::idle);
    onBlork([&](VMGlobals*) {
        EXPECT_EQ(press(), Interruption::unsettled);
        EXPECT_EQ(interruptRunningCode(), Interruption::halting);
        return primOk;
    });
    EXPECT_EQ(run("Runtime.blork; 7"), "nil");
    EXPECT_EQ(settleInterruption(), Interruption::halting);
    EXPECT_THAT(posted(), HasSubstr("ERROR: Interrupted in "));

    run("SystemClock.sched(0, { loop { } })");
    ASSERT_TRUE(test::waitUntil(isLanguageRunning));
    const double pressedAt = test::monotonicSeconds();
    EXPECT_EQ(press(), Interruption::unsettled);
    EXPECT_EQ(settleInterruption(), Interruption::halting);
    EXPECT_GE(test::monotonicSeconds() - pressedAt, restlessRunNanoseconds * 1e-9);
    EXPECT_EQ(run("3 + 4"), "7");
    EXPECT_THAT(posted(), HasSubstr("ERROR: Interrupted in a function, run by Function:awake.\n"));

    run("AppClock.sched(0, { 0 }); thisProcess.tick; thisProcess.tick");
    EXPECT_EQ(press(), Interruption::halting);
    run("thisProcess.tick");
    EXPECT_THAT(posted(), HasSubstr("ERROR: Interrupted in Meta_AppClock:prWake"));
    run("thisProcess.tick");
    EXPECT_FALSE(isLanguageRunning());
}

// Allocation, collection, compilation, sorting, routines, copies and archives, over and over, with the
// collector at work at every allocation, and halted wherever it happens to be.
TEST_F(Entry, HaltsAtRandomMomentsLeaveTheRuntimeWhole)
{
    constexpr std::string_view work =
        "loop { var a = (1..40).collect { |i| [i, i.asString, i * 0.5] }, r, d = Dictionary.new;"
        "  a = a.sort { |x, y| x[0] > y[0] }; \"[1, 2] ++ [3]\".interpret;"
        "  r = Routine { 3.do { |i| i.yield } }; [r.next, r.next];"
        "  a = a.deepCopy.asArchive.unarchive; a.do { |x| d.put(x[1], x) }; Set.newFrom(a.collect(_.first)) }";
    const ScopedValue stress(gCollectorStress, true);
    ASSERT_TRUE(compileLibrary());
    std::mt19937 random(23);
    std::uniform_int_distribution<int> microseconds(0, 20000);
    for (int halt = 0; halt < 40; ++halt) {
        const std::chrono::microseconds delay(microseconds(random));
        std::jthread halter([delay] {
            ASSERT_TRUE(test::waitUntil(isLanguageRunning));
            std::this_thread::sleep_for(delay);
            EXPECT_TRUE(haltRunningCode());
        });
        EXPECT_EQ(run(work), "nil");
        halter.join();
        EXPECT_EQ(run("(1..3).collect { |i| i * i }"), "[1, 4, 9]");
        const std::lock_guard lock(gLangMutex);
        ASSERT_TRUE(g->gc->SanityCheck()) << "after a halt " << delay.count() << " us into the run";
    }
    const std::string text = posted();
    EXPECT_THAT(text, testing::Not(HasSubstr("ERROR: Interrupted in ?")));
}

} // namespace
