// A notification is a name and the object that it concerns. It arises when something posts it to the
// centre, or when an observed object emits the signal of that name.
#pragma once

#include "app/bridge/objects/pool.h"

#include <QString>

class QZNotification : public QObject {
    Q_OBJECT
public:
    QZNotification(QString name, QObject* object) : mName(std::move(name)), mObject(object) {}

    Q_INVOKABLE QString name() const { return mName; }
    Q_INVOKABLE QObject* object() const { return mObject; }

private:
    QString mName;
    Guarded mObject;
};

class QZNotificationCenter : public QObject {
    Q_OBJECT
public:
    static QZNotificationCenter& defaultCenter();

    // The observer is sent "notificationReceived:" for as long as it lives. A null object means any.
    void addObserver(QObject& observer, const QString& name, QObject* object);

    Q_INVOKABLE void postNotificationName(const QString& name, QObject* object);

private:
    struct Observation {
        Guarded observer;
        QString name;
        Guarded object;
        bool ofAnyObject;
    };
    std::vector<Observation> mObservations;
};
