#include "tests/app/support/running_application.h"

#include "app/application.h"
#include "app/controller.h"
#include "gui/views/host/disposal.h"
#include "lang/compiler/library_driver.h"
#include "lang/io/discovery/rendezvous_client.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "tests/support/qt_application.h"

#include <QEvent>

namespace {

std::string withoutFinalLineBreak(std::string text)
{
    if (text.ends_with('\n'))
        text.pop_back();
    return text;
}

} // namespace

void RunningApplication::SetUp()
{
    static bool isLaunched = false;
    test::qtApplication();
    QZVirtualMachine& controller = QZVirtualMachine::sharedInstance();
    if (!std::exchange(isLaunched, true))
        launchApplication({});
    else
        controller.compileLibrary();

    mPosted.emplace();
    // Once more, for the sake of the messages.
    if (!controller.isLibraryCompiled())
        controller.compileLibrary();
    ASSERT_TRUE(controller.isLibraryCompiled()) << posted();
    // Where there is no daemon, the network's search says so from its own thread: it must not land in
    // the output of some later evaluation.
    ASSERT_TRUE(
        test::waitUntil([] { return findOSCServices().search() != RendezvousClient::Search::starting; }));
    settle();
    posted();
}

void RunningApplication::TearDown()
{
    shutdownLibrary();
    settle();
    // As the controller's tick would: a closed window's widgets, and the scripts they run, go now.
    freeDisposedObjects();
}

std::string RunningApplication::evaluate(std::string_view code)
{
    QZVirtualMachine::sharedInstance().setCmdLine(code);
    QZVirtualMachine::sharedInstance().sendMain("interpretPrintCmdLine");
    return withoutFinalLineBreak(posted());
}

std::string RunningApplication::evaluateWithoutOS(std::string_view code)
{
    enterLanguageNow(OSAccess::Denied,
                     [code](LanguageEntry&) { interpretCmdLine(code, "interpretPrintCmdLine"); });
    return withoutFinalLineBreak(posted());
}

int RunningApplication::failureOf(std::string_view code)
{
    return std::stoi(evaluate("try { " + std::string(code) + "; 0 } { |error| error.code }"));
}

std::string RunningApplication::posted()
{
    return mPosted->take();
}

void RunningApplication::settle()
{
    runDeferredOperations();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool RunningApplication::runUntil(const std::function<bool()>& condition)
{
    return test::waitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}
