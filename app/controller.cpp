/*
 * Runs the language inside the Qt application. Starting sets two tickers going, brings up the
 * language, installs its hooks and compiles the library; after that the tickers drive the language
 * clock and the deferred work of the views from the event loop. Messages to the library need the
 * language lock, which this thread may already hold when a primitive runs the event loop, so the
 * code checks for that before it locks or does deferred work.
 */
#include "app/controller.h"

#include "app/documents/document_controller.h"
#include "app/documents/post_window.h"
#include "app/primitives/groups.h"
#include "foundation/files/paths.h"
#include "gui/views/host/disposal.h"
#include "gui/views/tree/view.h"
#include "gui/views/view_primitives.h"
#include "gui/windows/panels/user_panel.h"
#include "gui/windows/window/view_window.h"
#include "lang/compiler/library_driver.h"
#include "lang/io/devices/polling_timer.h"
#include "lang/io/discovery/rendezvous_client.h"
#include "lang/io/language_host.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/halt.h"
#include "lang/runtime/interpreter/hooks.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/settings.h"
#include "platform/desktop/system_events.h"

#include <QCoreApplication>
#include <QDir>
#include <cmath>

namespace {

constexpr float defaultDeferredTaskInterval = 1.0f / 60;
constexpr float minDeferredTaskInterval = 1.0f / 600;

void doPeriodicTask()
{
    // A primitive may have run the event loop. Deferred work must wait until it has returned.
    if (!gLangMutex.heldByThisThread()) {
        // Work that is skipped while the lock is held waits for a later tick.
        runDeferredOperations();
        doAnimatedViews();
        freeDisposedObjects();
    }
    flushPostBuf();
}

void doClockTask()
{
    tickLanguage();
    flushPostBuf();
}

void closeAllGUIScreens()
{
    QZVirtualMachine::sharedInstance().closeAllGUIWindows();
}

// The call is always queued, so it runs later on the application's thread and not inside the
// caller, whichever thread that is.
void postToEventLoop(std::function<void()> call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

} // namespace

QZVirtualMachine::Ticker::Ticker(void (*task)())
{
    mTimer.setTimerType(Qt::PreciseTimer);
    // A timer does not fire while its own slot runs, so the task is a queued call instead.
    connect(&mTimer, &QTimer::timeout, this, [this, task] {
        // At most one tick waits in the queue. Timeouts that arrive meanwhile are dropped, so a
        // slow task is not followed by a burst of late ticks.
        if (std::exchange(mTickIsQueued, true))
            return;
        const auto tick = [this, task] {
            // Cleared before the task runs, so that a task which runs the event loop does not hold
            // up the following ticks.
            mTickIsQueued = false;
            task();
        };
        QMetaObject::invokeMethod(this, tick, Qt::QueuedConnection);
    });
}

void QZVirtualMachine::Ticker::start(double seconds)
{
    constexpr double maxMilliseconds = std::numeric_limits<int>::max();
    // 1/60 of a second is rounded from 16.67 to 17 milliseconds. The limit keeps a very long
    // interval within the range of int.
    mTimer.start(int(std::min(std::round(seconds * 1000), maxMilliseconds)));
}

QZVirtualMachine::QZVirtualMachine()
    : mDeferredTaskInterval(defaultDeferredTaskInterval),
      mDeferredTaskTimer(doPeriodicTask),
      mAppClockTimer(doClockTask)
{
}

QZVirtualMachine& QZVirtualMachine::sharedInstance()
{
    static auto* sharedQZVM = new QZVirtualMachine;
    return *sharedQZVM;
}

void QZVirtualMachine::start()
{
    gIdeName = "qzapp";
    // Ticks come through the event loop, so none runs before control gets there.
    mDeferredTaskTimer.start(mDeferredTaskInterval);
    mAppClockTimer.start(languageTickSeconds);
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    initLanguage();
    openLanguagePort();
    installApplicationPrimitiveHooks();
    gRuntimeHooks.closeAllGUIScreens = closeAllGUIScreens;
    gPostTimerFiring = postToEventLoop;
    ::compileLibrary();
    findOSCServices();
    // Without a library, sending it only says so; the first compilation that succeeds sends it again.
    if (isLibraryCompiled())
        startApplication();
    else
        sendMain("applicationStart");
    watchSystemSleep([this](bool sleeps) { sendMain(sleeps ? "sleep" : "wake"); });
}

void QZVirtualMachine::applicationWillTerminate()
{
    finiLanguage();
}

void QZVirtualMachine::sendMain(const char* selector)
{
    // Called from inside the language, it puts itself off and tries again later. Only the pointer
    // is captured, so the selector must outlive the call, as a string literal does.
    if (gLangMutex.heldByThisThread())
        return deferToMainThread([this, selector] { sendMain(selector); });
    const std::lock_guard lock(gLangMutex);
    runLibrary(getsym(selector));
}

void QZVirtualMachine::setCmdLine(std::string_view text)
{
    forgetInterruptions();
    const bool stored = enterLanguageNow(OSAccess::Denied, [text](LanguageEntry& entry) {
        KroGC* gc = entry.globals()->gc;
        auto* interpreter = entry.process()->interpreter.asObject<KroInterpreter>();
        gc->Store(interpreter, interpreter->cmdLine, kroslot::object(newKroString(gc, text, 0, true)));
    });
    if (!stored)
        postfl("The library has not been compiled successfully.\n");
}

// Only the main thread compiles, so it may ask without the lock.
bool QZVirtualMachine::isLibraryCompiled() const
{
    return compiledOK;
}

void QZVirtualMachine::compileLibrary()
{
    // The leading colons call the global function; without them the method would call itself. Only
    // the first success starts the application, so compiling again does not repeat
    // applicationStart.
    if (!::compileLibrary())
        postWindowToFront();
    else if (!mApplicationHasStarted)
        startApplication();
}

// The library gives the editor its settings as the application starts. The documents that were opened
// while it could not get them as new documents do.
void QZVirtualMachine::startApplication()
{
    // Set before the message goes out, so that a compilation during it does not start the
    // application a second time.
    mApplicationHasStarted = true;
    sendMain("applicationStart");
    for (MyDocument* document : documents()) {
        if (!isPostWindow(*document))
            document->applyDefaultSettings();
    }
}

void QZVirtualMachine::closeAllGUIWindows()
{
    closeAllUserPanels();
    closeAllViewWindows();
    destroyAllViews();
    // Cleared last, so that operations which the closing itself has queued are dropped too.
    clearDeferredOperations();
}

void QZVirtualMachine::setDeferredTaskInterval(float seconds)
{
    // Zero, negative values and NaN all fail the comparison and get the minimum, which the timer
    // rounds to 2 milliseconds.
    mDeferredTaskInterval = seconds > minDeferredTaskInterval ? seconds : minDeferredTaskInterval;
    mDeferredTaskTimer.start(mDeferredTaskInterval);
}
