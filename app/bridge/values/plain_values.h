// Between Qt and the language, values travel as *plain* variants, which are safe to keep and of few types:
// an object is Guarded, an enumerator an int, a C string a QByteArray, and any other pointer a void*.
// The invalid variant is none.
#pragma once

#include "app/bridge/objects/pool.h"
#include "app/bridge/values/type_codes.h"

#include <QMetaMethod>
#include <QVariant>

QVariant plainValue(const QVariant& value);

// A plain number, pointer or structure as a value of the declared type, if it can be one.
std::optional<QVariant> declaredValue(QVariant value, QMetaType type);

inline QVariant objectValue(QObject* object)
{
    return object ? QVariant::fromValue(Guarded(object)) : QVariant();
}

inline bool isObjectValue(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<Guarded>();
}

std::vector<QMetaType> parameterTypesOf(const QMetaMethod& method);
