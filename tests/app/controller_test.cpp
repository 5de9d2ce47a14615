#include "app/controller.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "tests/app/support/running_application.h"
#include "tests/support/files.h"

#include <QEventLoop>
#include <gmock/gmock.h>

using Controller = RunningApplication;

TEST_F(Controller, EveryPrimitiveHasAMethod)
{
    EXPECT_EQ(evaluate(test::readFile(test::sourcePath("tests/class_library/primitives.qz"))),
              "IdentitySet[none]\nIdentitySet[none]");
}

TEST_F(Controller, TheLibraryStartsWithoutAComplaint)
{
    QZVirtualMachine::sharedInstance().compileLibrary();
    QZVirtualMachine::sharedInstance().sendMain("applicationStart");
    EXPECT_THAT(posted(), testing::Not(testing::ContainsRegex("WARNING|ERROR")));
}

TEST_F(Controller, DeferredWorkRunsInOrderUnlessItsTargetHasGone)
{
    std::string order;
    const int gone = 0;
    deferToMainThread([&] { order += 'x'; }, &gone);
    deferToMainThread([&] {
        order += 'a';
        deferToMainThread([&] { order += 'c'; });
    });
    deferToMainThread([&] { order += 'y'; }, &gone);
    deferToMainThread([&] { order += 'b'; });
    removeDeferredOperationsFor(&gone);

    ASSERT_TRUE(runUntil([&] { return !order.empty(); }));
    EXPECT_EQ(order, "abc");
}

TEST_F(Controller, TicksGoOnInsideALoopThatDeferredWorkRuns)
{
    bool loopEnded = false;
    deferToMainThread([&] {
        QEventLoop loop;
        deferToMainThread([&] { loop.quit(); });
        loop.exec();
        loopEnded = true;
    });
    EXPECT_TRUE(runUntil([&] { return loopEnded; }));
}

TEST_F(Controller, TheDeferredTaskIntervalHasAFloor)
{
    const QZVirtualMachine& controller = QZVirtualMachine::sharedInstance();
    for (const std::string seconds : {"0", "-1", "0.001", "0 / 0"}) {
        evaluate("thisProcess.deferredTaskInterval = 0.5; thisProcess.deferredTaskInterval = " + seconds);
        EXPECT_EQ(controller.deferredTaskInterval(), 1.0f / 600) << seconds;
    }
    evaluate("thisProcess.deferredTaskInterval = 0.02");
    EXPECT_EQ(failureOf("thisProcess.deferredTaskInterval = \\fast"), 5002);
    EXPECT_EQ(evaluateWithoutOS("try { thisProcess.deferredTaskInterval = 1 } { |e| e.code }"), "5009");
    EXPECT_EQ(controller.deferredTaskInterval(), 0.02f);
}

TEST_F(Controller, RecompilesAfterTheCodeThatAsksHasEnded)
{
    EXPECT_EQ(evaluateWithoutOS("thisProcess.recompile; a = Rect(1, 2, 3, 4).center + 1"), "Point(3.5, 5)");
    settle();
    posted();
    EXPECT_EQ(evaluate("a"), "nil");
}
