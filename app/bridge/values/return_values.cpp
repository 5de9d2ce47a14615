/*
 * Converts what the language answered into a variant, guided by the first letter of the expected
 * type code. Simple codes are handled in the switch, while objects, integers and structures go to
 * helpers that try the forms in which the language may express them. A result that does not fit
 * posts a message and gives the invalid variant, so the caller gets a QVariant either way.
 */
#include "app/bridge/bundle_api.h"
#include "app/bridge/objects/boxes.h"
#include "app/bridge/values/conversions.h"
#include "app/bridge/values/plain_values.h"
#include "app/bridge/values/wrappers.h"
#include "gui/views/slot_conversions.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"
#include "platform/desktop/graphics/qt_conversions.h"
#include "platform/desktop/system_log.h"

#include <array>
#include <tuple>

namespace {

QVariant wrongType(char expected, const char* consequence = "")
{
    post("ERROR: Cocoa Bridge wrong type. expected %c%s\n", expected, consequence);
    return {};
}

QVariant objectFrom(Argument result)
{
    if (asWrapper(result) || result.slot().isRawPointer()) {
        QObject* object = asWrapper(result) ? wrappedObject(result) : objectOfPointer(result);
        // A box is replaced by what it holds. A wrapper whose object is gone gives a valid variant
        // with a null pointer, which is not the same as none.
        return qobject_cast<QZBox*>(object) ? unboxed(objectValue(object)) : QVariant::fromValue(object);
    }
    if (const auto text = result.asText())
        return toQt(*text);
    // Integers are tried before floats, so that 3 arrives as an integer whichever numbers asFloat
    // accepts.
    if (const auto integer = result.asInteger())
        return *integer;
    if (const auto number = result.asFloat())
        return *number;
    if (QZColor color; slotColorVal(result, &color) == primOk)
        return toQt(color);
    return wrongType('@', ". Set to NIL");
}

// A boolean counts as 1 or 0. A number too wide for the type keeps its low bits: 70000 as int16_t
// is 70000 - 65536 = 4464.
template <class Integer>
QVariant integerFrom(Argument result, char code)
{
    if (const auto flag = result.asBool())
        return QVariant::fromValue(Integer(*flag));
    return result.asInt() ? QVariant::fromValue(Integer(*result.asInt())) : wrongType(code);
}

// From the first slots of an Array, or of an instance of the named class.
template <class Structure, class Number, size_t count>
std::optional<QVariant> structureOf(Argument result, const KroSymbol* className)
{
    const KroObject* object = result.asKindOf(className->classobj) ? result.asInstance(0) : result.asArray();
    // The loop below reads count slots, so the size is checked first. Further slots are ignored:
    // [1, 2, 3] gives a size of 1 by 2.
    if (!object || size_t(object->size) < count)
        return std::nullopt;
    std::array<Number, count> fields;
    for (size_t i = 0; i < count; ++i) {
        if (!Argument(object->slots()[i]).read(fields[i]))
            return std::nullopt;
    }
    // The fields are spread over the braces in slot order, so a Rect with the slots 10, 20, 300,
    // 200 becomes QRectF{10, 20, 300, 200}.
    return QVariant::fromValue(std::apply([](auto... field) { return Structure{field...}; }, fields));
}

QVariant structureFrom(Argument result, std::string_view code)
{
    std::optional<QVariant> structure;
    if (isStructure(code, sizeCode))
        structure = structureOf<QSizeF, float, 2>(result, s_point);
    else if (isStructure(code, rangeCode))
        structure = structureOf<BridgeRange, int32_t, 2>(result, s_point);
    else if (isStructure(code, rectCode))
        structure = structureOf<QRectF, float, 4>(result, s_rect);
    else if (isStructure(code, pointCode))
        structure = structureOf<QPointF, float, 2>(result, s_point);

    // Reached for an unknown structure, and also when a known one could not be read from the
    // result.
    if (!structure)
        post("ERROR: Warning structure type not supported %c.\n", code[0]);
    return structure.value_or(QVariant());
}

} // namespace

QVariant returnValueFrom(kroslot slot, std::string_view code)
{
    const Argument result(slot);
    // The code must not be empty, as its first letter selects the branch.
    switch (code[0]) {
    case 'v':
    case '?':
        return {};
    case '*':
        return result.asText() ? toQt(*result.asText()).toUtf8() : wrongType('*', ". return ()");
    case '@':
        return objectFrom(result);
    case 'B':
        return result.asBool() ? *result.asBool() : wrongType('B');
    case 'c':
    case 'C':
        return result.asChar() ? QVariant::fromValue(char(*result.asChar())) : wrongType('c', ". Set to 0");
    case 's':
    case 'S':
        // Unsigned codes share the signed branch: 65535 for "S" is carried as -1, which has the
        // same 16 bits.
        return integerFrom<int16_t>(result, 's');
    case 'i':
    case 'I':
        return integerFrom<int32_t>(result, 'i');
    case 'l':
    case 'L':
        return integerFrom<int32_t>(result, 'l');
    case '^':
        // The counterpart of lendAddress: a pointer comes back only if isLentAddress accepts it.
        return isLentAddress(slot) ? QVariant::fromValue(slot.asRawPointer()) : wrongType('^');
    case 'd':
        return result.asDouble() ? *result.asDouble() : wrongType('d');
    case 'f':
        return result.asFloat() ? *result.asFloat() : wrongType('f');
    case '{':
        return structureFrom(result, code);
    default:
        systemLog(std::string("ERROR: UNHANDLED RETURN TYPE OF INVOCATION: ") + code[0]);
        return {};
    }
}
