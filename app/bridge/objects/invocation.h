// One call of a method, with its arguments and whatever they point to, so that it can wait in the
// deferred queue.
#pragma once

#include "app/bridge/objects/methods.h"
#include "app/bridge/objects/pool.h"

#include <span>

class Invocation {
public:
    enum class Timing { Immediate, Deferred };

    explicit Invocation(Method method, Timing timing = Timing::Immediate);

    const Method& method() const { return mMethod; }
    int arity() const { return int(mMethod.parameters.size()); }
    bool isDeferred() const { return mTiming == Timing::Deferred; }

    void setTarget(QObject* target) { mTarget = hold(target); }
    // Takes a plain value for the next parameter. False when it does not fit the declared type.
    [[nodiscard]] bool addArgument(const QVariant& value);

    // These last as long as the invocation does.
    QObject* keep(QObject* object);
    void* keepCopy(std::span<const std::byte> bytes);

    // The result as a plain value, or nothing after an exception, which is posted. When the target or an
    // argument has gone, the method is not called and the result is none.
    std::optional<QVariant> invoke();

private:
    std::optional<QVariant> fitted(const QVariant& value, QMetaType type);

    Method mMethod;
    Timing mTiming;
    Held mTarget;
    QVariantList mArguments;
    std::vector<Held> mObjects;
    std::vector<std::vector<std::byte>> mCopies;
};

// Sends a message with plain values at once. The result is none unless a method takes them.
QVariant perform(QObject* target, const QByteArray& selector, const QVariantList& arguments = {});
