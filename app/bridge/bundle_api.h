// All that a bundle sees of the bridge. A bundle is a Qt plug-in whose root object implements
// BridgeBundle. The language can then make its classes by name, and reach their public slots, invokable
// methods and properties.
#pragma once

#include <QObject>
#include <QVariant>
#include <vector>

struct BridgeClass {
    const QMetaObject* metaObject;
    QObject* (*make)(); // null for a class that cannot be made
};

template <class Class>
BridgeClass bridgeClass()
{
    return {&Class::staticMetaObject, []() -> QObject* { return new Class; }};
}

class BridgeBundle {
public:
    virtual ~BridgeBundle() = default;
    // The first is the principal class.
    virtual std::vector<BridgeClass> classes() const = 0;
};
Q_DECLARE_INTERFACE(BridgeBundle, "org.quzari.BridgeBundle/1")

// A class that wants answers from the language has a property "delegate", of type QObject*, and casts its
// value to this. The language may free a delegate at any time, so hold it in a QPointer. Main thread only.
class BridgeDelegate {
public:
    virtual ~BridgeDelegate() = default;
    virtual bool respondsToSelector(const QByteArray& selector) const = 0;
    // An invalid variant, which reads as zero, when there is no answer.
    virtual QVariant forwardInvocation(const QByteArray& selector, const QVariantList& arguments) = 0;
};
Q_DECLARE_INTERFACE(BridgeDelegate, "org.quzari.BridgeDelegate/1")

// The kinds of value for which Qt has no type.

struct BridgeSelector {
    QByteArray name;
};

struct BridgeRange {
    int32_t location = 0, length = 0;
};

// `count / scale` seconds.
struct BridgeTime {
    int64_t count = 0;
    int32_t scale = 0, flags = 0;
};

struct BridgeTimeRange {
    BridgeTime time, duration;
};
