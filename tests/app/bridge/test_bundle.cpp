// A bundle whose classes take and answer every kind of value, and call a delegate.

#include "app/bridge/bundle_api.h"

#include <QColor>
#include <QDebug>
#include <QPointer>
#include <QRect>
#include <numeric>
#include <stdexcept>

// Nearly every slot hands back its argument unchanged, so a caller that compares the two sees any
// loss in either direction. The few others read or fill memory that the caller passes by pointer,
// keep a result for a later call, or throw.
class Echo : public QObject {
    Q_OBJECT
public Q_SLOTS:
    char c(char value) { return value; }
    unsigned char C(unsigned char value) { return value; }
    short s(short value) { return value; }
    unsigned short S(unsigned short value) { return value; }
    int i(int value) { return value; }
    unsigned I(unsigned value) { return value; }
    qint64 q() { return 1; }
    float f(float value) { return value; }
    double d(double value) { return value; }
    bool B(bool value) { return value; }
    Qt::Orientation enumerator(Qt::Orientation value) { return value; }
    const char* text(const char* value) { return value; }
    BridgeSelector selector(BridgeSelector value) { return value; }
    QString string(const QString& value) { return value; }
    QColor color(const QColor& value) { return value; }
    QByteArray data(const QByteArray& value) { return value; }
    QVariant variant(const QVariant& value) { return value; }
    QObject* object(QObject* value) { return value; }
    Echo* echo(Echo* value) { return value; }
    QRect rect(QRect value) { return value; }
    QPointF point(QPointF value) { return value; }
    QSize size(QSize value) { return value; }
    BridgeRange range(BridgeRange value) { return value; }
    BridgeTime time(BridgeTime value) { return value; }
    // Takes one structure and answers a different one, so the argument and the result can't be
    // mistaken for each other.
    BridgeTime duration(BridgeTimeRange value) { return value.duration; }
    BridgeTimeRange timeRange() { return {}; }
    QStringList undescribed() { return {}; }
    // Reads the second element without a count, so the caller must pass at least two pointers.
    QObject* second(QObject** objects) { return objects[1]; }
    // Writes into the caller's own memory, which must have room for count ints: a count of 3
    // leaves 1, 2, 3, and 0 writes nothing.
    void fill(int* values, int count) { std::iota(values, values + count, 1); }
    // Only the sum outlives the call, not the pointer, so the array may go as soon as this
    // returns. For {0.5, 2} a later sum() answers 2.5.
    void rememberSum(const float* values, int count) { mSum = std::accumulate(values, values + count, 0.0f); }
    float sum() { return mSum; }
    void fail() { throw std::runtime_error("as asked"); }

    // Answers the receiver itself, not a new object.
    QObject* initWithName(const QString& name)
    {
        setObjectName(name);
        return this;
    }

private:
    float mSum = 0;
};

// A control with an array, which also puts questions to its delegate.
class Asker : public QObject {
    Q_OBJECT
    Q_PROPERTY(int arraySize MEMBER mArraySize)
public Q_SLOTS:
    QObject* delegate() { return mDelegate; }
    void setDelegate(QObject* delegate) { mDelegate = delegate; }

    // Keeps a description of the answer as the object's name.
    void ask(const QByteArray& selector)
    {
        QVariant answer;
        // The cast gives null both for a missing delegate and for an object that is no
        // BridgeDelegate. In those cases, and when the selector is not answered, the answer stays
        // an invalid QVariant, whose description still becomes the name.
        auto* delegate = qobject_cast<BridgeDelegate*>(mDelegate);
        if (delegate && delegate->respondsToSelector(selector))
            answer = delegate->forwardInvocation(selector, {QRect(1, 2, 3, 4), QString("text")});
        QString description;
        // The QDebug is a temporary, so its text is flushed into description by the end of this
        // statement, before the name is set from it.
        QDebug(&description).nospace() << answer;
        setObjectName(description);
    }

    void click() { Q_EMIT clicked(); }
    // The pointer leads into this object and is good only as long as the object lives. It carries
    // no length; arraySize starts at 2 to match.
    const float* floatArray() { return mFloats; }
    QString valueWith(QObject* action) { return action->metaObject()->className(); }

Q_SIGNALS:
    void clicked();

private:
    // The delegate is not owned. QPointer turns null when it is destroyed, so ask() then finds no
    // delegate instead of a dangling pointer.
    QPointer<QObject> mDelegate;
    float mFloats[2] = {0.5f, 2};
    int mArraySize = 2;
};

class TestBundle : public QObject, public BridgeBundle {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.quzari.BridgeBundle/1")
    Q_INTERFACES(BridgeBundle)
public:
    std::vector<BridgeClass> classes() const override { return {bridgeClass<Echo>(), bridgeClass<Asker>()}; }
};

#include "test_bundle.moc"
