/*
 * Brings named notifications to their observers by two routes. A post is matched against the list
 * of observations, and a signal of the same name on an observed object arrives through a tap
 * without touching the list. Both end in deliver, which sends "notificationReceived:".
 */
#include "app/bridge/callbacks/notifications.h"

#include "app/bridge/callbacks/signal_tap.h"
#include "app/bridge/objects/invocation.h"
#include "app/bridge/values/plain_values.h"

namespace {

void deliver(QObject* observer, const QString& name, QObject* object)
{
    // Held until perform returns. An observer that needs the notification longer must hold it
    // itself.
    const Held notification = hold(owned(new QZNotification(name, object)));
    perform(observer, "notificationReceived:", {objectValue(notification->object())});
}

} // namespace

QZNotificationCenter& QZNotificationCenter::defaultCenter()
{
    // The language can delete it, as it can any object.
    static auto& center = *new QPointer<QZNotificationCenter>;
    // The pointer turns null when the centre is deleted. The next call makes a new one, which
    // knows none of the earlier observers.
    if (!center)
        center = new QZNotificationCenter;
    return *center;
}

void QZNotificationCenter::addObserver(QObject& observer, const QString& name, QObject* object)
{
    std::erase_if(mObservations, [](const Observation& observation) { return !observation.observer; });
    // The last field records that any object was meant. The guarded pointer alone cannot tell,
    // since it is also null once a particular object has died.
    mObservations.push_back({&observer, name, object, !object});

    const QMetaMethod signal = object ? findSignal(*object, name.toUtf8()) : QMetaMethod();
    if (signal.isValid()) {
        // The tap is a child of the observer, so the captured reference cannot outlive it.
        new SignalTap(*object, signal, observer, [&observer, name, source = Guarded(object)](const auto&) {
            deliver(&observer, name, source);
        });
    }
}

void QZNotificationCenter::postNotificationName(const QString& name, QObject* object)
{
    // An observer may delete the object during the loop. Later observers of any object then get
    // null, and those of that object are passed over.
    const Guarded source = object;
    // A copy, because an observer may add others.
    for (const Observation& observation : std::vector(mObservations)) {
        if (observation.name == name && (observation.ofAnyObject || (source && observation.object == source)))
            deliver(observation.observer, name, source);
    }
}
