#include "gui/windows/media/port_values.h"

#include "gui/views/images/image_object.h"
#include "gui/views/slot_conversions.h"
#include "lang/runtime/core_primitives/identity_dictionary.h"
#include "lang/runtime/interpreter/to_slot.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/vm_globals.h"
#include "platform/desktop/graphics/qt_conversions.h"

#include <QImage>

namespace {

// This also ends a cycle.
constexpr int deepestNesting = 64;

QVariant toVariant(Argument value, int depth);

QVariant mapOf(const KroObject* pairs, int depth)
{
    if (!pairs)
        return {};
    QVariantMap map;
    for (int i = 0; i + 1 < pairs->size; i += 2) {
        const Argument key = pairs->slots()[i];
        if (key.isNil())
            continue;
        const QVariant entry = key.asSymbol() ? toVariant(pairs->slots()[i + 1], depth + 1) : QVariant();
        if (!entry.isValid())
            return {};
        map.insert(toQt(key.asSymbol()->text()), entry);
    }
    return map;
}

QVariant listOf(const KroObject& array, int depth)
{
    QVariantList list;
    for (const kroslot element : std::span(array.slots(), array.size)) {
        list.append(toVariant(element, depth + 1));
        if (!list.back().isValid())
            return {};
    }
    return list;
}

QVariant pictureOf(Argument value)
{
    if (const std::shared_ptr<QZImage> image = nativeImageOf(value))
        return image->nsimage();
    post("QZQuartzComposerView: invalid QZImage as input port !");
    return {};
}

QVariant toVariant(Argument value, int depth)
{
    if (depth > deepestNesting)
        return {};
    if (const auto integer = value.asInteger())
        return *integer;
    if (const auto number = value.asFloat())
        return double(*number);
    if (const auto flag = value.asBool())
        return *flag;
    if (const auto text = value.asString())
        return text->empty() ? QVariant() : toQt(*text);
    if (QZColor color; slotColorVal(value, &color) == primOk)
        return toQt(color);
    if (const KroObject* dictionary = identDictOrNull(value))
        return mapOf(pairTableOf(dictionary), depth);
    if (const KroObject* array = value.asArray())
        return listOf(*array, depth);
    return asImageObject(value) ? pictureOf(value) : QVariant();
}

// Each of the functions below answers nil for what cannot be converted.

kroslot entryToSlot(VMGlobals* g, const QVariant& value, int depth);

kroslot dictionaryOf(VMGlobals* g, const QVariantMap& map, int depth)
{
    KroObject* dictionary = depth < deepestNesting ? newIdentDict(g) : nullptr;
    for (auto entry = map.begin(); dictionary && entry != map.end(); ++entry) {
        const kroslot value = entryToSlot(g, entry.value(), depth + 1);
        const kroslot key = kroslot::symbol(getsym(entry.key().toStdString()));
        if (value.isNil() || identDictPut(g, dictionary, key, value) != primOk)
            return o_nil;
    }
    return toSlot(g, dictionary);
}

kroslot entryToSlot(VMGlobals* g, const QVariant& value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return toSlot(g, value.toBool());
    case QMetaType::Int:
        return toSlot(g, value.toInt());
    case QMetaType::Float:
    case QMetaType::Double:
        return toSlot(g, value.toFloat());
    case QMetaType::QString:
        return toSlot(g, value.toString().toStdString());
    case QMetaType::QColor:
        return toSlot(g, newKroColor(g, fromQt(value.value<QColor>())));
    case QMetaType::QVariantMap:
        return dictionaryOf(g, value.toMap(), depth);
    default:
        return o_nil;
    }
}

kroslot imageOf(VMGlobals* g, const QImage& picture)
{
    if (picture.isNull())
        post("QZQuartzComposerView: bad return value as QCPortTypeImage");
    if (const std::shared_ptr<QZImage> image = QZImage::initWithNSImage(picture))
        return toSlot(g, newKroQZImage(g, image));
    post("QZQuartzComposerView: failed NSImage to QZImage conversion !");
    return o_nil;
}

} // namespace

QVariant getNSObjectForQZObject(Argument value)
{
    return toVariant(value, 0);
}

int getQZObjectForNSObject(VMGlobals* g, kroslot* out, const QVariant& value)
{
    *out = value.typeId() == QMetaType::QImage ? imageOf(g, value.value<QImage>()) : entryToSlot(g, value, 0);
    return out->isNil() ? primWrongType : primOk;
}
