#include "platform/desktop/system_events.h"

#include <QAction>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/eventfd.h>

namespace {

int gStopEvent = -1;
InterruptEffect (*gInterrupt)() = nullptr;
void (*gHalt)() = nullptr;

void onStopSignal(int number)
{
    const int savedErrno = errno;
    const InterruptEffect effect = number == SIGINT ? gInterrupt() : InterruptEffect::idle;
    if (effect != InterruptEffect::taken)
        std::signal(number, SIG_DFL);
    if (effect == InterruptEffect::overdue) {
        // Held back while the handler runs, it is taken, unhandled, as the handler returns.
        raise(number);
    } else if (effect == InterruptEffect::idle) {
        if (number != SIGINT)
            gHalt();
        eventfd_write(gStopEvent, 1);
    }
    errno = savedErrno;
}

} // namespace

void watchSystemSleep(std::function<void(bool)> notify)
{
    // The bus delivers only to a slot known by name, and a checkable action has one that takes a Boolean.
    auto* asleep = new QAction(QCoreApplication::instance());
    asleep->setCheckable(true);
    QObject::connect(asleep, &QAction::toggled, std::move(notify));
    QDBusConnection::systemBus().connect("org.freedesktop.login1", "/org/freedesktop/login1",
                                         "org.freedesktop.login1.Manager", "PrepareForSleep", asleep,
                                         SLOT(setChecked(bool)));
}

void watchStopSignals(std::function<void()> stop, InterruptEffect (*interrupt)(), void (*halt)())
{
    gInterrupt = interrupt;
    gHalt = halt;
    gStopEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto* notifier = new QSocketNotifier(gStopEvent, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier, stop = std::move(stop)] {
        notifier->setEnabled(false);
        stop();
    });

    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
