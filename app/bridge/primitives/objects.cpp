// The primitives that find, inspect and free objects.

#include "app/bridge/objects/boxes.h"
#include "app/bridge/objects/classes.h"
#include "app/bridge/primitives/handlers.h"
#include "lang/runtime/post/post.h"
#include "platform/desktop/graphics/qt_conversions.h"

namespace bridge {
namespace {

// Null unless any bytes at all are valid elements of the array.
KroObject* asByteTarget(Argument value)
{
    const KroClass* const classes[] = {class_int8array,  class_int16array,  class_int32array,
                                       class_floatarray, class_doublearray, class_string};
    return std::ranges::count(classes, classOfSlot(value)) ? value.asObject() : nullptr;
}

} // namespace

int prGetClass(PrimitiveCall& call)
{
    if (!call.arg(1).asString())
        return primWrongType;
    // Retained and not pooled, so that the class survives freePool. An unknown name gives a null
    // object, and the receiver is then bound to 0.
    return bindReceiver(call, retain(findClass(*nameFrom(call.arg(1)))));
}

int prLoadBundle(PrimitiveCall& call)
{
    const std::optional<std::string_view> path = call.arg(1).asText();
    if (!path)
        return primWrongType;
    QZBundle* bundle = loadBundle(toQt(*path));
    // When loading fails, the receiver keeps the pointer it had.
    return bundle ? bindReceiver(call, retain(bundle)) : call.answerNil();
}

int prBundleAllocPrincipalClass(PrimitiveCall& call)
{
    const auto* bundle = wrappedObject<QZBundle>(call.receiver());
    if (!bundle)
        return primFailed;
    QObject* instance = bundle->principalClass() ? bundle->principalClass()->newInstance() : nullptr;
    // The new instance is the answer, and the receiver goes on standing for the bundle.
    return instance ? call.answer(addToPool(instance)) : call.answerNil();
}

int prGetClassName(PrimitiveCall& call)
{
    const QObject* object = wrappedObject(call.receiver());
    return object ? call.answer(std::string_view(classNameOf(*object))) : primFailed;
}

int prIsSubclassOfClass(PrimitiveCall& call)
{
    const std::optional<QByteArray> name = nameFrom(call.arg(1));
    if (!name)
        return primWrongType;
    const QObject* object = wrappedObject(call.receiver());
    return call.answer(object && object->inherits(*name));
}

int prStringToKroString(PrimitiveCall& call)
{
    const auto* string = wrappedObject<QZString>(call.receiver());
    // Any other object is described by its class name, and a receiver without an object fails
    // there.
    return string ? call.answer(string->contents().toString().toStdString()) : prGetClassName(call);
}

int prDataToArray(PrimitiveCall& call)
{
    const std::optional<int32_t> count = call.arg(2).asInt();
    if (!count)
        return primWrongType;
    const auto* data = wrappedObject<QZData>(call.receiver());
    // A live object of another kind is an error, while no object at all counts as empty data and
    // leads to nil below.
    if (!data && wrappedObject(call.receiver()))
        return primWrongType;
    const QByteArray bytes = data ? data->bytes() : QByteArray();
    // This comes before the target is looked at, so empty data answers nil whatever the first
    // argument is.
    if (*count <= 0 || bytes.isEmpty())
        return call.answerNil();

    KroObject* array = asByteTarget(call.arg(1));
    if (!array)
        return primWrongType;
    if (array->isImmutable())
        return primImmutable;
    // The count is in bytes: 10 elements of 4 bytes take at most 40. The product is formed in 64
    // bits so that a large array cannot overflow it.
    if (*count > int64_t{array->size} * array->elementSize())
        return primIndexOutOfRange;
    // With a count of 40 and only 12 bytes of data, 12 are copied and the rest of the array keeps
    // its contents.
    std::ranges::copy(bytes.left(*count), array->data<char>());
    return call.answer(array);
}

int prDealloc(PrimitiveCall& call)
{
    // Only the pool lets go here. An object that is also retained, or held by a waiting call,
    // lives on, though the receiver is unbound in either case.
    if (const QObject* object = wrappedObject(call.receiver()))
        removeFromPool(object);
    else
        post("QZNSObject object pointer is nil\n");
    return bindReceiver(call, kroslot::rawPointer(nullptr));
}

int prDumpPool(PrimitiveCall&)
{
    // Objects that Qt has already deleted are left out, so the index counts the lines printed and
    // not the pool's entries.
    const std::vector<QObject*> objects = pooledObjects();
    post("\n--- POOL DUMP  %i ---\n", int(objects.size()));
    int index = 0;
    for (const QObject* object : objects)
        post("OBJECT (%p), CLASS (%s), IDX(%i)\n", static_cast<const void*>(object), classNameOf(*object),
             index++);
    post("--- END OF DUMP ---\n");
    return primOk;
}

int prFreePool(PrimitiveCall&)
{
    freePool();
    post("POOL FREED\n");
    return primOk;
}

} // namespace bridge
