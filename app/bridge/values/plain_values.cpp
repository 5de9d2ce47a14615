/*
 * Translates between Qt's many types and the few plain ones: plainValue reduces a variant, and
 * declaredValue rebuilds one of the type that a method declares. Both look at the flags of the
 * type first, because enumerators and pointers are moved as raw bytes.
 */
#include "app/bridge/values/plain_values.h"

#include <bit>
#include <cstring>

// An enumerator of any width lies at the start of a 64-bit integer.
static_assert(std::endian::native == std::endian::little);

namespace {

// Qt trusts an enumerator to be one of those listed. Flags may be combined.
bool isValidEnumerator(QMetaType type, int number)
{
    const QMetaObject* scope = type.metaObject();
    const QByteArray name = QByteArray(type.name()).split(':').last();
    const QMetaEnum enumeration = scope ? scope->enumerator(scope->indexOfEnumerator(name)) : QMetaEnum();
    // An enumeration without meta information cannot be checked and passes.
    return !enumeration.isValid() || enumeration.isFlag() || enumeration.valueToKey(number);
}

} // namespace

QVariant plainValue(const QVariant& value)
{
    const QMetaType type = value.metaType();
    // This test must precede the one for IsPointer, since pointers to objects carry both flags.
    if (type.flags() & QMetaType::PointerToQObject)
        return objectValue(value.value<QObject*>());
    if (type.flags() & QMetaType::IsEnumeration) {
        int64_t number = 0;
        // The bytes above those of a narrower enumerator stay 0.
        std::memcpy(&number, value.constData(), type.sizeOf());
        return int(number);
    }
    if (type.flags() & QMetaType::IsPointer) {
        void* address = *static_cast<void* const*>(value.constData());
        if (typeCodeOf(type) != "*")
            return QVariant::fromValue(address);
        // The text is copied up to its zero, so the value outlives the C string.
        return address ? QByteArray(static_cast<const char*>(address)) : QVariant();
    }
    return value;
}

std::optional<QVariant> declaredValue(QVariant value, QMetaType type)
{
    if (type.flags() & QMetaType::IsEnumeration) {
        // Widened to 64 bits, so that the variant can copy an enumerator of up to 8 bytes from
        // here.
        const int64_t number = value.toInt();
        return isValidEnumerator(type, value.toInt()) ? std::optional(QVariant(type, &number)) : std::nullopt;
    }
    if (type.flags() & QMetaType::IsPointer) {
        const void* address = value.value<void*>();
        return QVariant(type, &address);
    }
    return value.convert(type) ? std::optional(value) : std::nullopt;
}

std::vector<QMetaType> parameterTypesOf(const QMetaMethod& method)
{
    std::vector<QMetaType> types;
    for (int i = 0; i < method.parameterCount(); ++i)
        types.push_back(method.parameterMetaType(i));
    return types;
}
