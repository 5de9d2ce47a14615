/*
 * Calls a method that was looked up at run time. The caller sets a target, adds the arguments in
 * order, each fitted to its parameter's type, and then invokes. Objects and copied bytes needed on
 * the way are kept by the Invocation, so they last through the call. perform does all these steps
 * for callers that need no details of a failure.
 */
#include "app/bridge/objects/invocation.h"

#include "app/bridge/objects/boxes.h"
#include "app/bridge/values/plain_values.h"
#include "lang/runtime/post/post.h"

#include <cxxabi.h>

namespace {

std::string nameOfException(const std::exception& exception)
{
    const char* mangled = typeid(exception).name();
    // The demangled name is allocated with malloc, hence std::free. If demangling fails, the
    // mangled name is used.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr), std::free);
    return name ? name.get() : mangled;
}

// A string, a colour or data. Qt would convert nearly anything to these; only text may pass for data.
std::optional<QVariant> fittedContents(const QVariant& contents, QMetaType type)
{
    // No value becomes the type's default, such as an empty string.
    if (!contents.isValid())
        return QVariant(type);
    if (type.id() == QMetaType::QByteArray && contents.typeId() == QMetaType::QString)
        return contents.toByteArray();
    return contents.metaType() == type ? std::optional(contents) : std::nullopt;
}

} // namespace

Invocation::Invocation(Method method, Timing timing) : mMethod(std::move(method)), mTiming(timing) {}

bool Invocation::addArgument(const QVariant& value)
{
    // The number of arguments so far picks the parameter. One too many makes at() throw, so
    // callers compare the counts first. A refused argument is not added, and the next would be
    // fitted to the same parameter.
    const std::optional<QVariant> argument = fitted(value, mMethod.parameters.at(mArguments.size()));
    if (argument)
        mArguments.append(*argument);
    return argument.has_value();
}

std::optional<QVariant> Invocation::fitted(const QVariant& value, QMetaType type)
{
    if (type.id() == QMetaType::QVariant) {
        const QVariant contents = unboxed(value);
        return isObjectValue(contents) ? QVariant::fromValue(keep(asObject(contents))) : contents;
    }
    if (type.flags() & QMetaType::PointerToQObject) {
        // A plain value is boxed before its class is tested. The number 5 becomes a QZNumber,
        // which fits a QObject* parameter but not a QWidget*. Null fits any object parameter.
        QObject* object = keep(asObject(value));
        const bool fits = !object || object->metaObject()->inherits(type.metaObject());
        return fits ? std::optional(QVariant(type, &object)) : std::nullopt;
    }
    if (typeCodeOf(type) == "@")
        return fittedContents(unboxed(value), type);
    return declaredValue(value, type);
}

QObject* Invocation::keep(QObject* object)
{
    // A box just made by asObject has no other holder, and would not be sure to last until the
    // call.
    if (object)
        mObjects.push_back(hold(object));
    return object;
}

void* Invocation::keepCopy(std::span<const std::byte> bytes)
{
    // The address stays good as more copies are added, because moving a vector keeps its buffer.
    return mCopies.emplace_back(bytes.begin(), bytes.end()).data();
}

std::optional<QVariant> Invocation::invoke()
{
    const auto isAlive = [](const Held& held) { return held && held->object(); };
    // An object may have been freed since it was added. The call is then skipped with an invalid
    // variant, while nullopt is kept for an exception.
    if (!isAlive(mTarget) || !std::ranges::all_of(mObjects, isAlive))
        return QVariant();
    try {
        return plainValue(mMethod.call(*mTarget->object(), mArguments));
    } catch (const std::exception& exception) {
        post("ERROR: CocoaBridge exception caught: %s %s\n", nameOfException(exception).c_str(),
             exception.what());
        return std::nullopt;
    }
}

QVariant perform(QObject* target, const QByteArray& selector, const QVariantList& arguments)
{
    std::optional<Method> method = target ? findMethodOf(*target, selector) : std::nullopt;
    // The counts must match exactly, which also keeps addArgument within the parameters.
    if (!method || std::ssize(method->parameters) != arguments.size())
        return {};
    Invocation invocation(std::move(*method));
    invocation.setTarget(target);
    for (const QVariant& argument : arguments) {
        if (!invocation.addArgument(argument))
            return {};
    }
    // A missing method, a refused argument and an exception all look the same to the caller: an
    // invalid variant.
    return invocation.invoke().value_or(QVariant());
}
