// A connection to a signal that is known only at run time. The tap answers meta-calls itself, so it takes
// any signal, and hands the arguments on as plain values. It listens until it is deleted.
#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QVariant>
#include <functional>

class SignalTap : public QObject {
public:
    using Listener = std::function<void(const QVariantList&)>;

    SignalTap(QObject& source, const QMetaMethod& signal, QObject& parent, Listener listener);

    int qt_metacall(QMetaObject::Call call, int index, void** addresses) override;

private:
    std::vector<QMetaType> mTypes;
    Listener mListener;
};

// Of several overloads, the first declared. Invalid when there is none. QObject's own signals do not
// count, because nothing may be done with an object that announces its destruction.
QMetaMethod findSignal(const QObject& source, const QByteArray& name);
bool hasSignals(const QObject& source);
