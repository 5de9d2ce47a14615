/*
 * Receives signals whose signature is known only at run time. The constructor connects the signal
 * to a method index just past QObject's own, and qt_metacall catches that index and unpacks the
 * arguments for the listener. The searches start at the same index, which leaves out QObject's own
 * signals.
 */
#include "app/bridge/callbacks/signal_tap.h"

#include "app/bridge/values/plain_values.h"

namespace {

// The first index after QObject's methods, which a tap pretends is a slot.
int firstFreeIndex()
{
    return QObject::staticMetaObject.methodCount();
}

template <class Test>
QMetaMethod firstSignal(const QObject& source, Test test)
{
    const QMetaObject& type = *source.metaObject();
    // Inherited methods have the lower indexes, so a base class's signal is found before one that
    // a subclass adds.
    for (int i = firstFreeIndex(); i < type.methodCount(); ++i) {
        if (type.method(i).methodType() == QMetaMethod::Signal && test(type.method(i)))
            return type.method(i);
    }
    return {};
}

} // namespace

SignalTap::SignalTap(QObject& source, const QMetaMethod& signal, QObject& parent, Listener listener)
    : QObject(&parent), mTypes(parameterTypesOf(signal)), mListener(std::move(listener))
{
    // The class has no Q_OBJECT macro, so its meta-object is QObject's and this index is free.
    QMetaObject::connect(&source, signal.methodIndex(), this, firstFreeIndex());
}

int SignalTap::qt_metacall(QMetaObject::Call call, int index, void** addresses)
{
    if (call != QMetaObject::InvokeMetaMethod || index != firstFreeIndex())
        return QObject::qt_metacall(call, index, addresses);

    QVariantList arguments;
    for (QMetaType type : mTypes) {
        // The first address is for the return value, so the step comes before the read. For
        // valueChanged(int) the number is at addresses[1].
        const void* address = *++addresses;
        // A QVariant parameter is copied as it is. Built from type and address, it would become a
        // variant inside a variant.
        const bool isVariant = type.id() == QMetaType::QVariant;
        arguments.append(
            plainValue(isVariant ? *static_cast<const QVariant*>(address) : QVariant(type, address)));
    }
    // A copy, because the listener may delete this tap.
    const Listener listener = mListener;
    listener(arguments);
    // A negative index tells Qt that the call has been handled. No member may be used after the
    // listener has run.
    return -1;
}

QMetaMethod findSignal(const QObject& source, const QByteArray& name)
{
    return firstSignal(source, [&name](const QMetaMethod& signal) { return signal.name() == name; });
}

bool hasSignals(const QObject& source)
{
    return firstSignal(source, [](const QMetaMethod&) { return true; }).isValid();
}
