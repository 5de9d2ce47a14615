// Strings, numbers and data as objects, for where the language must hold one or a method takes one.
#pragma once

#include <QObject>
#include <QVariant>

class QZBox : public QObject {
    Q_OBJECT
public:
    const QVariant& contents() const { return mContents; }
    Q_INVOKABLE QObject* initWithValue(const QVariant& value);

private:
    QVariant mContents;
};

class QZString : public QZBox {
    Q_OBJECT
public:
    QZString() { initWithValue(QString()); }
    Q_INVOKABLE int length() const { return int(contents().toString().size()); }
};

class QZNumber : public QZBox {
    Q_OBJECT
public:
    Q_INVOKABLE bool boolValue() const { return contents().toBool(); }
    Q_INVOKABLE int intValue() const { return contents().toInt(); }
    Q_INVOKABLE double doubleValue() const { return contents().toDouble(); }
};

class QZData : public QZBox {
    Q_OBJECT
public:
    QByteArray bytes() const { return contents().toByteArray(); }
    Q_INVOKABLE int length() const { return int(bytes().size()); }
};

// The object that a plain value is, or a new box around it, which the caller must hold. Null for none.
QObject* asObject(const QVariant& value);

// What is in the box. Any other value is answered as it is.
QVariant unboxed(const QVariant& value);
