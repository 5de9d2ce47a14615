/*
 * Lets the language draw and measure strings, set the stroke and fill colours, list the fonts,
 * hide the cursor and read the mouse. Drawing and colour setting convert their arguments first and
 * look for the current graphics context last, so a wrong type is reported even when nothing is
 * being drawn. Measuring needs a font but no context. The table at the end ties the functions to
 * their names in the language.
 */
#include "gui/views/gui_primitive.h"
#include "gui/views/slot_conversions.h"
#include "gui/windows/pen/pen_primitives.h"
#include "lang/runtime/objects/elements.h"
#include "platform/desktop/graphics/graphics_context.h"
#include "platform/desktop/screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// The font and the colour of a String that is drawn. Nil leaves either as it is here.
struct TextAttributes {
    // Starts out filled, so that a nil font argument still leaves something for the callers to
    // dereference.
    std::optional<Font> font = Font::standard();
    QZColor color;
};

int addFontAttribute(TextAttributes& attributes, Argument value)
{
    if (value.isNil())
        return primOk;
    // Unlike the views, these take no Symbol for a name.
    const KroObject* object = value.asInstance(1);
    // The name in the first slot must be a String before slotGetFont is tried.
    if (!object || !Argument(object->slots()[0]).asString())
        return primWrongType;
    return slotGetFont(value, &attributes.font);
}

int addFontColorAttribute(TextAttributes& attributes, Argument value)
{
    return value.isNil() ? primOk : slotColorVal(value, &attributes.color);
}

// The place is a point or a rectangle.
template <class Place>
int prDrawString(PrimitiveCall& call)
{
    const auto text = call.receiver().asString();
    if (!text)
        return primWrongType;
    Place place;
    TextAttributes attributes;
    if (int failure = readSlot(call.arg(1), place))
        return failure;
    if (int failure = addFontAttribute(attributes, call.arg(2)))
        return failure;
    if (int failure = addFontColorAttribute(attributes, call.arg(3)))
        return failure;
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return primFailed;
    context->drawText(*text, place, *attributes.font, attributes.color);
    return primOk;
}

int prGetStringBounds(PrimitiveCall& call)
{
    const auto text = call.receiver().asString();
    if (!text || !call.arg(1).asKindOf(getsym("Rect")->classobj))
        return primWrongType;
    TextAttributes attributes;
    if (int failure = addFontAttribute(attributes, call.arg(2)))
        return failure;
    const QZSize size = attributes.font->measure(*text);
    // Fills in the caller's own Rect, with its origin at zero: a text 40 wide and 12 high gives 0,
    // 0, 40, 12.
    if (int failure = setSlotRect(call.arg(1), {0, 0, size.width, size.height}))
        return failure;
    return call.answer(call.arg(1));
}

// The member pointer selects the field of the style, so one body serves both stroke and fill.
template <QZColor PaintStyle::*which>
int prSetColor(PrimitiveCall& call)
{
    QZColor color;
    if (int failure = slotColorVal(call.receiver(), &color))
        return failure;
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return primFailed;
    context->style().*which = color;
    return primOk;
}

int prAvailableFonts(PrimitiveCall& call)
{
    const std::vector<std::string> names = Font::availableNames();
    KroObject* array = newKroArray(call.globals()->gc, int(names.size()), 0, true);
    for (const std::string& name : names)
        objAddIndexedSlot(array, toSlot(call.globals(), name));
    return call.answer(array);
}

int prShowCursor(PrimitiveCall& call)
{
    // Qt keeps override cursors on a stack, and this flag lets at most one of ours onto it. After
    // hide, hide, show, the second hide has returned early, so the single restore brings the
    // cursor back. The flag needs no lock, because the primitive runs on the main thread.
    static bool isShown = true;
    const bool show = call.arg(1).isTrue();
    if (std::exchange(isShown, show) == show)
        return primOk;
    if (show)
        QGuiApplication::restoreOverrideCursor();
    else
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    return primOk;
}

int prGetMouseCoords(PrimitiveCall& call)
{
    if (int failure = setSlotPoint(call.arg(1), mouseLocation()))
        return failure;
    return call.answer(call.arg(1));
}

} // namespace

void initTextDrawingPrimitives()
{
    // The number counts the receiver too: 4 is a receiver and three arguments.
    definePrimitives({
        {"_String_DrawAtPoint", onMainThread<prDrawString<QZPoint>>, 4},
        {"_String_DrawInRect", onMainThread<prDrawString<QZRect>>, 4},
        {"_String_GetBounds", onMainThread<prGetStringBounds>, 3},
        {"_Color_SetStroke", onMainThread<prSetColor<&PaintStyle::strokeColor>>, 1},
        {"_Color_SetFill", onMainThread<prSetColor<&PaintStyle::fillColor>>, 1},
        {"_Font_AvailableFonts", onMainThread<prAvailableFonts>, 1},
        {"_ShowCursor", onMainThread<prShowCursor>, 2},
        {"_Mouse_getCoords", onMainThread<prGetMouseCoords>, 2},
    });
}
