/*
 * Tests the language's virtual machine inside a running application: that primitives and library
 * methods agree, that the library starts without warnings, and how work deferred to the main
 * thread is ordered, cancelled and timed. Deferred work needs the event loop, so these tests queue
 * it first and then let runUntil or settle turn the loop before they look at the result. The
 * virtual machine is one shared instance, which the tests reach both directly and through
 * evaluated code.
 */
#include "app/controller.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/interpreter/primitive_table.h"
#include "lang/runtime/objects/dump_text.h"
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

// A primitive reads as many arguments as its table entry says, nil where the method declares fewer, so a
// method that declares fewer than its primitive reads cannot pass them all, and one that declares more
// drops some. Only an operator's adverb is for the method's own fallback.
namespace {

// An operator whose primitive reads 2 arguments may thus declare 3, if the third is named adverb.
// The count is compared first, so the name is looked up only when there is exactly one extra
// argument.
bool adverbForTheFallback(const KroMethod& method, int primitiveArgs)
{
    return method.raw.numArgs == primitiveArgs + 1
           && std::string_view(nameAt(method.argNames, method.raw.numArgs - 1)) == "adverb";
}

} // namespace

TEST_F(Controller, EveryPrimitiveMethodDeclaresWhatItsPrimitiveReads)
{
    // The loop walks the runtime's class list and method tables directly, so it holds the language
    // lock throughout.
    const std::lock_guard lock(gLangMutex);
    std::vector<std::string> differing;
    for (KroClass* cls = gClassList; cls; cls = nextClass(cls)) {
        // A class may have no method table. The pointer is then null and the inner loop's
        // condition skips the class.
        const KroObject* methods = cls->methods.objectOrNull<KroObject>();
        for (int i = 0; methods && i < methods->size; ++i) {
            const auto* method = methods->slots()[i].asObject<KroMethod>();
            if (method->raw.methType != MethodKind::Primitive)
                continue;
            // For a method of this kind specialIndex is its primitive's place in the table; other
            // kinds have been skipped above.
            const PrimitiveDef& primitive = gPrimitiveTable.table[method->raw.specialIndex];
            if (primitive.varArgs || method->raw.varArgs || primitive.numArgs == method->raw.numArgs
                || adverbForTheFallback(*method, primitive.numArgs))
                continue;
            differing.push_back(std::string(nameOf(cls)) + ":" + method->name.asSymbol()->name + " takes "
                                + std::to_string(method->raw.numArgs) + ", "
                                + getPrimitiveName(method->raw.specialIndex)->name + " reads "
                                + std::to_string(primitive.numArgs));
        }
    }
    // Mismatches are collected rather than checked one by one, so a failure names all the methods
    // concerned.
    EXPECT_THAT(differing, testing::IsEmpty());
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
    // Only the address of gone matters: it is the key under which x and y are queued and then
    // removed.
    const int gone = 0;
    deferToMainThread([&] { order += 'x'; }, &gone);
    deferToMainThread([&] {
        order += 'a';
        // This is queued while a runs, when b is already waiting, so c comes after b. The wait
        // below ends at the first letter seen, so the whole of abc must come in one turn.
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
        // If ticks stopped inside the inner loop, this quit would never run and exec would not
        // return.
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
        // Setting 0.5 first makes each pass start above the floor, so an assignment that was
        // merely ignored would show. For 0.001 the result must be 1/600, about 0.00167.
        evaluate("thisProcess.deferredTaskInterval = 0.5; thisProcess.deferredTaskInterval = " + seconds);
        EXPECT_EQ(controller.deferredTaskInterval(), 1.0f / 600) << seconds;
    }
    evaluate("thisProcess.deferredTaskInterval = 0.02");
    // Both refused assignments, one of the wrong type and one made without the OS, must leave the
    // 0.02 set just before.
    EXPECT_EQ(failureOf("thisProcess.deferredTaskInterval = \\fast"), 5002);
    EXPECT_EQ(evaluateWithoutOS("try { thisProcess.deferredTaskInterval = 1 } { |e| e.code }"), "5009");
    EXPECT_EQ(controller.deferredTaskInterval(), 0.02f);
}

TEST_F(Controller, RecompilesAfterTheCodeThatAsksHasEnded)
{
    // The centre of the rectangle is (1 + 3/2, 2 + 4/2), or (2.5, 4), and adding 1 gives the
    // answer. Code after the recompile request therefore still runs in the old library; a is nil
    // once settle has let the new one in.
    EXPECT_EQ(evaluateWithoutOS("thisProcess.recompile; a = Rect(1, 2, 3, 4).center + 1"), "Point(3.5, 5)");
    settle();
    posted();
    EXPECT_EQ(evaluate("a"), "nil");
}
