/*
 * Wraps plain values in objects and takes them out again. asObject picks the box class by the
 * value's type, and unboxed undoes it.
 */
#include "app/bridge/objects/boxes.h"

#include "app/bridge/values/plain_values.h"

namespace {

QZBox* newBoxFor(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::QString:
        return new QZString;
    case QMetaType::QByteArray:
        return new QZData;
    default:
        // Text and data are caught above because Qt can convert them to double too. A bool becomes
        // a QZNumber.
        return QMetaType::canConvert(type, QMetaType::fromType<double>()) ? new QZNumber : new QZBox;
    }
}

} // namespace

QObject* QZBox::initWithValue(const QVariant& value)
{
    mContents = plainValue(value);
    return this;
}

QObject* asObject(const QVariant& value)
{
    // An object passes through without a box, and an invalid value gives null.
    if (!value.isValid() || isObjectValue(value))
        return value.value<Guarded>();
    return owned(newBoxFor(value.metaType())->initWithValue(value));
}

QVariant unboxed(const QVariant& value)
{
    const auto* box = qobject_cast<QZBox*>(value.value<Guarded>());
    return box ? box->contents() : value;
}
