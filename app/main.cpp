// quzari: the editor, with the language, the views and the server inside it. Its arguments are files to
// open, which a later start hands to the program that runs on its display.

#include "app/application.h"
#include "app/controller.h"
#include "app/documents/recovery.h"
#include "app/halt_keys.h"
#include "app/service/program_slot.h"
#include "lang/runtime/interpreter/halt.h"
#include "platform/desktop/system_events.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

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

// Starts a program beside the one that runs on this display, instead of handing it the files.
constexpr const char* newInstanceOption = "--new-instance";

} // namespace

int main(int argc, char** argv)
{
    // Wayland lets a program neither place its windows nor read where the pointer is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);

    QStringList files = QApplication::arguments().mid(1);
    const bool startsAnother = files.removeAll(newInstanceOption) > 0;
    // Starting the language changes the working directory, and the program that runs has its own.
    for (QString& file : files)
        file = QDir::current().absoluteFilePath(file);
    ProgramSlot slot(openFilesOfLaterStart);
    switch (slot.claim(files, !startsAnother)) {
    case ProgramSlot::Claim::handedOver:
        return EXIT_SUCCESS;
    case ProgramSlot::Claim::unanswered:
        std::fprintf(stderr,
                     "Error: Quzari runs on this display but does not answer. "
                     "quzari %s starts another.\n",
                     newInstanceOption);
        return EXIT_FAILURE;
    default:
        break;
    }

    watchStopSignals(
        [] {
            saveRecoveryCopies();
            QApplication::exit();
        },
        interruptEffect, [] { haltRunningCode(); });
    watchHaltKeys();
    launchApplication(files);
    if (files.isEmpty())
        showWelcomeOnFirstStart();

    const int status = QApplication::exec();
    QZVirtualMachine::sharedInstance().applicationWillTerminate();
    return status;
}
