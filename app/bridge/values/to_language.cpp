/*
 * Fills a language slot from a plain value as its type code directs. Scalars and strings are
 * converted in one switch, which hands objects and structures to helpers that create language
 * objects or use the pool. Nil is an ordinary answer, for none as well as for a structure that is
 * not supported; only a code without a branch makes the call answer primWrongType.
 */
#include "app/bridge/bundle_api.h"
#include "app/bridge/objects/boxes.h"
#include "app/bridge/values/conversions.h"
#include "app/bridge/values/plain_values.h"
#include "lang/runtime/interpreter/to_slot.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"
#include "platform/desktop/graphics/qt_conversions.h"

namespace {

// Nil when the class library has no such class.
kroslot newInstanceOf(VMGlobals* g, const KroSymbol* className, std::initializer_list<float> fields)
{
    // A class with too few instance variables is refused as well, because the fields are written
    // straight into its first slots.
    if (!className->classobj || numInstVars(className->classobj) < std::ssize(fields))
        return o_nil;
    KroObject* object = instantiateObject(g->gc, className->classobj, 0, true, false);
    // The fields fill the slots in order, so each caller must list them as the class declares
    // them.
    std::ranges::transform(fields, object->slots(), kroslot::foreignFloat);
    return kroslot::object(object);
}

kroslot objectToSlot(VMGlobals* g, const QVariant& value)
{
    // Only a string or a colour is taken out of its box, to become a value of the language's own.
    const QVariant contents = unboxed(value);
    if (contents.typeId() == QMetaType::QString)
        return toSlot(g, contents.toString().toStdString());
    if (contents.typeId() == QMetaType::QColor) {
        const QZColor color = fromQt(contents.value<QColor>());
        return newInstanceOf(g, s_color, {color.red, color.green, color.blue, color.alpha});
    }
    // This asks the value and not its contents, so any other box goes into the pool as the object
    // it is.
    QObject* object = asObject(value);
    return object ? addToPool(object) : o_nil;
}

kroslot structureToSlot(VMGlobals* g, std::string_view code, const QVariant& value)
{
    if (isStructure(code, sizeCode)) {
        const QSizeF size = value.toSizeF();
        // A size goes out as an Array: 640 by 480 becomes [640.0, 480.0].
        return kroslot::object(newArrayOf(g, float(size.width()), float(size.height())));
    }
    if (isStructure(code, rangeCode)) {
        const auto range = value.value<BridgeRange>();
        return kroslot::object(newArrayOf(g, range.location, range.length));
    }
    if (isStructure(code, rectCode)) {
        const QZRect rect = fromQt(value.toRectF());
        return newInstanceOf(g, s_rect, {rect.x, rect.y, rect.width, rect.height});
    }
    if (isStructure(code, pointCode)) {
        const QZPoint point = fromQt(value.toPointF());
        return newInstanceOf(g, s_point, {point.x, point.y});
    }
    // The time code is compared whole. Its name is only "?", which the time range shares, so
    // isStructure could not tell the two apart.
    if (code == timeCode) {
        const auto time = value.value<BridgeTime>();
        return kroslot::object(newArrayOf(g, time.count, time.scale, time.flags));
    }
    // This nil still counts as converted, so the primitive answers primOk after the message.
    post("Warning: CocoaBridge objc structure type not supported.\n");
    return o_nil;
}

std::optional<kroslot> valueToSlot(VMGlobals* g, std::string_view code, const QVariant& value)
{
    switch (code[0]) {
    case '*':
        // None gives nil, which keeps a null C string apart from an empty one.
        return value.isValid() ? toSlot(g, value.toByteArray().toStdString()) : o_nil;
    case ':':
        return toSlot(g, value.value<BridgeSelector>().name.toStdString());
    case '@':
        return objectToSlot(g, value);
    case '?':
    case 'b':
    case 'v':
        return o_nil;
    case 'B':
        return kroslot::boolean(value.toBool());
    // The unsigned types are read as signed too.
    case 'c':
    case 'C':
        // The low 8 bits are kept, so an unsigned char of 200 arrives as 200 - 256 = -56.
        return kroslot::integer(int8_t(value.toLongLong()));
    case 's':
    case 'S':
        return kroslot::integer(int16_t(value.toLongLong()));
    case 'i':
    case 'I':
    case 'l':
    case 'L':
        return kroslot::integer(int32_t(value.toLongLong()));
    case '^':
        return lendAddress(value.value<void*>());
    case 'd':
        return kroslot::foreignFloat(value.toDouble());
    case 'f':
        return kroslot::foreignFloat(value.toFloat());
    case '{':
        return structureToSlot(g, code, value);
    default:
        return std::nullopt;
    }
}

} // namespace

int ObjcTypeFillKroSlot(VMGlobals* g, kroslot& slot, std::string_view code, const QVariant& value)
{
    // The end of a structure, array or union holds no value of its own.
    if (std::string_view(")]}").find(code[0]) != std::string_view::npos)
        return primOk;
    const std::optional<kroslot> converted = valueToSlot(g, code, value);
    // The slot is written even when the conversion fails, so it holds nil and not an earlier
    // value.
    slot = converted.value_or(o_nil);
    if (!converted)
        post("ERROR: ObjcType conversion not handled: %c!\n", code[0]);
    return converted ? primOk : primWrongType;
}
