/*
 * Resolves a selector to a Method by trying a chain of sources, each of which returns nothing when
 * it has no match. The selector is split into a name and a count of colons, the chain runs from
 * declared methods through properties to a small table of added ones, and the first hit ends it.
 * The hit carries a callable that takes the target and a list of arguments. That callable indexes
 * the list and casts the target without checks, so a caller must supply exactly the declared types
 * and the kind of target that the lookup was made for.
 */
#include "app/bridge/objects/methods.h"

#include "app/bridge/callbacks/notifications.h"
#include "app/bridge/objects/classes.h"
#include "app/bridge/values/plain_values.h"

#include <QWidget>
#include <stdexcept>

namespace {

constexpr QMetaType voidType = QMetaType::fromType<void>();
constexpr QMetaType objectType = QMetaType::fromType<QObject*>();

// Where a meta-call finds a value of the declared type.
void* addressOf(QVariant& value, QMetaType type)
{
    // A parameter declared as QVariant wants the variant itself; any other type wants the payload
    // inside it.
    return type.id() == QMetaType::QVariant ? &value : value.data();
}

QVariant callMetaMethod(const QMetaMethod& method, QObject& target, QVariantList& arguments)
{
    const QMetaType type = method.returnMetaType();
    // The void type counts as valid, so it has to be excluded by name.
    const bool hasResult = type.isValid() && type != voidType;
    // The call writes its result into existing storage, so a default value of the return type is
    // made first. A QVariant result is written over the empty variant itself.
    QVariant result = hasResult && type.id() != QMetaType::QVariant ? QVariant(type) : QVariant();

    // A meta-call expects the result's address first and the arguments after it: two parameters
    // give {result, first, second}. The result's place is there even when it is null.
    std::vector<void*> addresses{hasResult ? addressOf(result, type) : nullptr};
    for (int i = 0; i < method.parameterCount(); ++i)
        addresses.push_back(addressOf(arguments[i], method.parameterMetaType(i)));
    QMetaObject::metacall(&target, QMetaObject::InvokeMetaMethod, method.methodIndex(), addresses.data());
    return result;
}

Method methodFrom(const QMetaMethod& method)
{
    // The QMetaMethod is bound by value, so the Method stays usable after this lookup has
    // returned.
    return {method.returnMetaType(), parameterTypesOf(method), std::bind_front(callMetaMethod, method)};
}

// Of several overloads, the first that the most derived class declares.
std::optional<Method> findDeclaredMethod(const QMetaObject& type, const QByteArray& name, qsizetype arity)
{
    // Starting at the offset leaves out inherited methods. They are reached by the recursion
    // below, so a derived method hides a base one of the same name and arity.
    for (int i = type.methodOffset(); i < type.methodCount(); ++i) {
        const QMetaMethod method = type.method(i);
        if (method.methodType() != QMetaMethod::Signal && method.access() == QMetaMethod::Public
            && method.parameterCount() == arity && method.name() == name)
            return methodFrom(method);
    }
    return type.superClass() ? findDeclaredMethod(*type.superClass(), name, arity) : std::nullopt;
}

std::optional<Method> findGetter(const QMetaObject& type, const QByteArray& name)
{
    // An unknown name gives index -1 and an invalid property, which is not readable, so one test
    // covers both cases.
    const QMetaProperty property = type.property(type.indexOfProperty(name));
    if (!property.isReadable())
        return std::nullopt;
    return Method{property.metaType(), {}, [property](QObject& target, QVariantList&) {
                      return property.read(&target);
                  }};
}

std::optional<Method> findSetter(const QMetaObject& type, const QByteArray& name)
{
    constexpr QByteArrayView prefix = "set";
    if (!name.startsWith(prefix))
        return std::nullopt;
    // Only the letter after the prefix is lowered: "setToolTip" gives "t" + "oolTip", so
    // "toolTip". A bare "set" gives an empty name.
    const QByteArray propertyName = name.mid(prefix.size(), 1).toLower() + name.mid(prefix.size() + 1);
    const QMetaProperty property = type.property(type.indexOfProperty(propertyName));
    if (!property.isWritable())
        return std::nullopt;
    return Method{voidType, {property.metaType()}, [property](QObject& target, QVariantList& arguments) {
                      property.write(&target, arguments[0]);
                      return QVariant();
                  }};
}

QVariant init(QObject& target, QVariantList&)
{
    return QVariant::fromValue(&target);
}

QVariant initWithFrame(QObject& target, QVariantList& arguments)
{
    // The cast holds because findAddedMethod offers this only for types that inherit QWidget.
    static_cast<QWidget&>(target).setGeometry(arguments[0].toRect());
    return init(target, arguments);
}

QVariant addSubview(QObject& target, QVariantList& arguments)
{
    auto* child = arguments[0].value<QWidget*>();
    if (!child)
        throw std::invalid_argument("there is no widget to add");
    // Walks from the target up through its parents. With B inside A, adding A to B reaches A and
    // throws, where going on would close a loop in the object tree.
    for (const QObject* ancestor = &target; ancestor; ancestor = ancestor->parent()) {
        if (ancestor == child)
            throw std::invalid_argument("a widget cannot lie inside itself");
    }
    // Giving a widget a new parent hides it, so it must be shown again afterwards.
    child->setParent(static_cast<QWidget*>(&target));
    child->show();
    return {};
}

// A control's value is the property that its user edits: a position, a check mark or a text.
template <class Number>
QVariant controlValue(QObject& target, QVariantList&)
{
    return target.metaObject()->userProperty().read(&target).value<Number>();
}

std::optional<Method> findAddedMethod(const QMetaObject& type, const QByteArray& selector)
{
    const bool isWidget = type.inherits(&QWidget::staticMetaObject);
    const bool hasValue = type.userProperty().isValid();
    const struct {
        const char* selector;
        bool applies;
        Method method;
    } rows[] = {
        {"init", true, {objectType, {}, init}},
        {"initWithFrame:", isWidget, {objectType, {QMetaType::fromType<QRect>()}, initWithFrame}},
        {"addSubview:", isWidget, {voidType, {QMetaType::fromType<QWidget*>()}, addSubview}},
        {"floatValue", hasValue, {QMetaType::fromType<float>(), {}, controlValue<float>}},
        {"intValue", hasValue, {QMetaType::fromType<int>(), {}, controlValue<int>}},
        {"state", hasValue, {QMetaType::fromType<int>(), {}, controlValue<int>}},
    };
    for (const auto& row : rows) {
        // The whole selector is compared, colons included, so "init:" does not find "init".
        if (row.applies && selector == row.selector)
            return row.method;
    }
    return std::nullopt;
}

QVariant newInstance(QObject& cls, QVariantList&)
{
    return QVariant::fromValue(static_cast<QZClass&>(cls).newInstance());
}

QVariant defaultCenter(QObject&, QVariantList&)
{
    return QVariant::fromValue(&QZNotificationCenter::defaultCenter());
}

} // namespace

QByteArray nameOfSelector(const QByteArray& selector)
{
    return selector.split(':').first();
}

std::optional<Method> findInstanceMethod(const QMetaObject& type, const QByteArray& selector)
{
    const QByteArray name = nameOfSelector(selector);
    const qsizetype arity = selector.count(':');
    // A declared slot wins over a property: "setValue:" on a QSlider finds the slot, while
    // "setToolTip:" on a widget falls through to the property.
    std::optional<Method> method = findDeclaredMethod(type, name, arity);
    if (!method && arity == 0)
        method = findGetter(type, name);
    if (!method && arity == 1)
        method = findSetter(type, name);
    return method ? method : findAddedMethod(type, selector);
}

std::optional<Method> findClassMethod(const QZClass& cls, const QByteArray& selector)
{
    // Both make a complete object, so an "init" sent afterwards has only to return its target.
    if (selector == "new" || selector == "alloc")
        return Method{objectType, {}, newInstance};
    if (selector == "defaultCenter" && &cls.instanceType() == &QZNotificationCenter::staticMetaObject)
        return Method{objectType, {}, defaultCenter};
    return std::nullopt;
}

std::optional<Method> findMethodOf(const QObject& target, const QByteArray& selector)
{
    const auto* cls = qobject_cast<const QZClass*>(&target);
    return cls ? findClassMethod(*cls, selector) : findInstanceMethod(*target.metaObject(), selector);
}
