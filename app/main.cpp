// quzari: the editor, with the language, the views and the server inside it. Its arguments are files to open.

#include "app/application.h"
#include "app/controller.h"
#include "app/halt_keys.h"
#include "lang/runtime/interpreter/halt.h"
#include "platform/desktop/system_events.h"

#include <QApplication>

namespace {

InterruptEffect interruptEffect()
{
    switch (interruptRunningCode()) {
    case Interruption::idle:
        return InterruptEffect::idle;
    case Interruption::overdue:
        return InterruptEffect::overdue;
    default:
        return InterruptEffect::taken;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Wayland lets a program neither place its windows nor read where the pointer is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    watchStopSignals([] { QApplication::exit(); }, interruptEffect, [] { haltRunningCode(); });
    watchHaltKeys();

    const QStringList files = QApplication::arguments().mid(1);
    launchApplication(files);
    if (files.isEmpty())
        showWelcomeOnFirstStart();

    const int status = QApplication::exec();
    QZVirtualMachine::sharedInstance().applicationWillTerminate();
    return status;
}
