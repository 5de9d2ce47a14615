// How a message finds its method. A selector such as "setRange:to:" is a name, the text before its first
// colon, with one argument for each colon. It means a public slot or invokable method, else a property
// ("value", "setValue:"), else one of the few methods that the bridge adds itself.
#pragma once

#include <QMetaMethod>
#include <QVariant>
#include <functional>
#include <optional>

class QZClass;

struct Method {
    QMetaType result;
    std::vector<QMetaType> parameters;
    // Takes arguments of exactly the declared types.
    std::function<QVariant(QObject& target, QVariantList& arguments)> call;
};

QByteArray nameOfSelector(const QByteArray& selector);

std::optional<Method> findInstanceMethod(const QMetaObject& type, const QByteArray& selector);
std::optional<Method> findClassMethod(const QZClass& cls, const QByteArray& selector);
// The one or the other, as the target is an instance or a class.
std::optional<Method> findMethodOf(const QObject& target, const QByteArray& selector);
