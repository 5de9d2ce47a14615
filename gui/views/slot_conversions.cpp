/*
 * Copies numbers between the slots of the language's objects and the plain structs of drawing.
 * Most functions here only list a struct's fields in the order of the slots, and leave the checks
 * and the copying to one shared reader and one shared writer.
 */
#include "gui/views/slot_conversions.h"

#include "gui/views/gui_symbols.h"
#include "lang/runtime/interpreter/argument.h"
#include "lang/runtime/objects/creation.h"
#include "lang/runtime/symbols/well_known_symbols.h"
#include "lang/runtime/vm_globals.h"

namespace {

KroObject* instanceOf(Argument value, const KroSymbol* className, size_t minSlots)
{
    return value.asKindOf(className->classobj) ? value.asInstance(int(minSlots)) : nullptr;
}

// The number of fields is also the least number of slots, so the loop stays within the object.
// Fields read before a failure keep their new values: a Rect of 10, 20, nil, 40 changes x and y,
// but not width and height. Callers should not use the result after a failure.
int readNumbers(kroslot slot, const KroSymbol* className, std::initializer_list<float*> fields)
{
    const KroObject* object = instanceOf(slot, className, fields.size());
    if (!object)
        return primWrongType;
    const kroslot* source = object->slots();
    for (float* field : fields) {
        if (int failure = slotVal(*source++, field))
            return failure;
    }
    return primOk;
}

// All checks come before the first write, so an object that is refused is left unchanged.
int writeNumbers(kroslot slot, const KroSymbol* className, std::initializer_list<float> values)
{
    KroObject* object = instanceOf(slot, className, values.size());
    if (!object)
        return primWrongType;
    if (object->isImmutable())
        return primImmutable;
    kroslot* target = object->slots();
    for (float value : values)
        *target++ = kroslot::foreignFloat(value);
    return primOk;
}

} // namespace

int slotGetQZRect(kroslot slot, QZRect* rect)
{
    return readNumbers(slot, s_rect, {&rect->x, &rect->y, &rect->width, &rect->height});
}

int slotGetPoint(kroslot slot, QZPoint* point)
{
    return readNumbers(slot, s_point, {&point->x, &point->y});
}

int slotColorVal(kroslot slot, QZColor* color)
{
    return readNumbers(slot, s_color, {&color->red, &color->green, &color->blue, &color->alpha});
}

int setSlotRect(kroslot slot, QZRect rect)
{
    return writeNumbers(slot, s_rect, {rect.x, rect.y, rect.width, rect.height});
}

int setSlotPoint(kroslot slot, QZPoint point)
{
    return writeNumbers(slot, s_point, {point.x, point.y});
}

int setSlotColor(kroslot slot, QZColor color)
{
    return writeNumbers(slot, s_color, {color.red, color.green, color.blue, color.alpha});
}

KroObject* newKroColor(VMGlobals* g, QZColor color)
{
    KroObject* object =
        s_color->classobj ? instantiateObject(g->gc, s_color->classobj, 0, false, false) : nullptr;
    // A missing class leaves the object null, which is passed on as nil and refused like any value
    // that is no Color. A Color class with fewer than four slots ends the same way.
    return setSlotColor(kroslot::objectOrNil(object), color) == primOk ? object : nullptr;
}

int slotGetFontDescription(kroslot slot, FontDescription* description)
{
    const KroObject* font = instanceOf(slot, s_font, 2);
    if (!font)
        return primWrongType;
    const Argument name = font->slots()[0], size = font->slots()[1];
    // The name is read first, so it may already be filled in when the size turns out to be no
    // number.
    return name.read(description->name) && size.read(description->size) ? primOk : primWrongType;
}

// When no font is found, the caller's optional is emptied. When the description cannot be read, it
// keeps what it held.
int slotGetFont(kroslot slot, std::optional<Font>* font)
{
    FontDescription description;
    if (int failure = slotGetFontDescription(slot, &description))
        return failure;
    *font = Font::find(description.name, description.size);
    return *font ? primOk : primFailed;
}
