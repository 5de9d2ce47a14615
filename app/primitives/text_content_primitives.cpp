// A document's text as the language reads, selects, changes and styles it.
#include "app/documents/post_window.h"
#include "app/editor/commands.h"
#include "app/formats/syntax_colors.h"
#include "app/primitives/document_access.h"
#include "app/primitives/groups.h"
#include "gui/views/slot_conversions.h"
#include "lang/runtime/post/post_sink.h"
#include "lang/runtime/symbols/well_known_symbols.h"
#include "platform/desktop/graphics/qt_conversions.h"

namespace {

// The position that the argument gives, or else the start of the selection.
int positionIn(const QZTextView& view, Argument position)
{
    return position.asInteger().value_or(view.selectedRange().location);
}

// The getter is a template argument, so that each use is a plain function which the table below
// can hold.
template <QString (QZTextView::*get)() const>
int prGetText(PrimitiveCall& call)
{
    return withTextView(call, [&](QZTextView& view) { return call.answer((view.*get)().toStdString()); });
}

// The pointer to member picks which half of the selection is answered, its location or its length.
template <int TextRange::*part>
int prGetSelectedRange(PrimitiveCall& call)
{
    return withTextView(call, [&](QZTextView& view) { return call.answer(view.selectedRange().*part); });
}

// For commands that need nothing but the view. One that returns nothing counts as a success; what
// any other returns is taken as the result code.
template <auto command>
int prCommand(PrimitiveCall& call)
{
    return withTextView(call, command);
}

int prTextWithRange(PrimitiveCall& call)
{
    int start = 0, length = 0;
    if (int failure = call.read(start, length))
        return failure;
    return withTextView(call, [&](QZTextView& view) {
        // Tested before clamping, since an empty text has no character for the range to start at.
        if (view.length() == 0)
            return call.answerNil();
        return call.answer(view.textIn(clampedRange(view.length(), start, length)).toStdString());
    });
}

int prSelectRange(PrimitiveCall& call)
{
    int start = 0, length = 0;
    if (int failure = call.read(start, length))
        return failure;
    // The numbers are passed on as they came, without the clamping that prTextWithRange does.
    return withTextView(call, [&](QZTextView& view) { selectRangeStart(view, start, length); });
}

// Waits for a tick, unlike the other selecting primitives here, so the selection has not changed
// yet when this returns.
int prSelectLine(PrimitiveCall& call)
{
    const auto line = call.arg(1).asInteger();
    if (!line)
        return primWrongType;
    // The line is copied into the closure, because `call` is gone by then. The text view is looked
    // up when the action runs, so it is the one active at that time.
    return deferToDocument(call,
                           [line](MyDocument& document) { selectLine(document.activeTextView(), *line); });
}

int prSelectUnderlinedText(PrimitiveCall& call)
{
    // The argument is only a position from which to look; without an integer there, the
    // selection's start serves.
    return withTextView(call, [&](QZTextView& view) {
        return call.answer(selectUnderlinedText(view, positionIn(view, call.arg(1))));
    });
}

int prLinkAtClickPos(PrimitiveCall& call)
{
    return withTextView(call, [&](QZTextView& view) {
        const int index = positionIn(view, call.arg(1));
        // A position outside the text is no link, not an error: in a text of 10 characters, -1 and
        // 10 both answer false. The test has to come first, to keep formatAt() within the text.
        return call.answer(index >= 0 && index < view.length()
                           && !formatAt(view, index).anchorHref().isEmpty());
    });
}

int prInsertText(PrimitiveCall& call)
{
    const auto text = call.arg(1).asString();
    if (!text)
        return primWrongType;
    // With nothing selected the range is empty, so the text goes in at the caret and replaces
    // nothing.
    return withTextView(call, [&](QZTextView& view) { view.replace(view.selectedRange(), toQt(*text)); });
}

int prInsertTextInRange(PrimitiveCall& call)
{
    const auto text = call.arg(1).asString();
    int start = 0, length = 0;
    // The range begins at argument 2, after the text. Any failure to read it is reported as a
    // wrong type, whatever code readFrom() gave.
    if (!text || call.readFrom(2, start, length))
        return primWrongType;
    return withTextView(call, [&](QZTextView& view) {
        const int size = view.length();
        // A negative length is replaced before the range is clamped: in a text of 10 characters,
        // -1 becomes 9.
        view.replace(clampedRangeOrAll(size, start, length < 0 ? size - 1 : length), toQt(*text));
    });
}

// Gives `restyle` the range of the last two arguments, where a negative start means the whole text.
template <class Restyle>
int restyleRange(PrimitiveCall& call, Restyle restyle)
{
    int start = 0, length = 0;
    // Argument 1 is the colour or font, which the caller has already read.
    if (int failure = call.readFrom(2, start, length))
        return failure;
    return withTextView(call, [&](QZTextView& view) {
        // A given start has nothing to point at in an empty text, so it fails. A negative start
        // goes through, since the whole of an empty text is still a valid, if empty, range.
        if (start >= 0 && view.length() == 0)
            return primFailed;
        restyle(view, clampedRangeOrAll(view.length(), start, length));
        return primOk;
    });
}

int prSetTextColor(PrimitiveCall& call)
{
    QZColor color;
    // Nil means no change and succeeds at once, before the range is read or the document looked
    // up.
    if (call.arg(1).isNil())
        return primOk;
    if (int failure = slotColorVal(call.arg(1), &color))
        return failure;
    return restyleRange(call,
                        [&](QZTextView& view, TextRange range) { setTextColor(view, range, toQt(color)); });
}

// Here a Symbol will not do for the name.
int readFont(Argument value, std::optional<Font>* font)
{
    const KroObject* object = value.asInstance(1);
    // Slot 0 holds the name. It is tested here because slotGetFont() is handed the whole object
    // and is reached only when the name is a String.
    return object && Argument(object->slots()[0]).asString() ? slotGetFont(value, font) : primWrongType;
}

int prSetFont(PrimitiveCall& call)
{
    std::optional<Font> font;
    if (call.arg(1).isNil())
        return primOk;
    if (int failure = readFont(call.arg(1), &font))
        return failure;
    return restyleRange(call, [&](QZTextView& view, TextRange range) {
        setTextFont(view, range, font->native());
        // Styling the whole text also changes the view's default font. With 20 characters, a range
        // of 20 does so and one of 19 does not. An empty text restyled with a negative start
        // counts as whole, so its default font is set too.
        if (range.length == view.length())
            view.setDefaultFont(font->native());
    });
}

int prSetDefaultFont(PrimitiveCall& call)
{
    std::optional<Font> font;
    if (call.arg(1).isNil())
        return primOk;
    if (int failure = readFont(call.arg(1), &font))
        return failure;
    // Sets the application's default, where prSetFont changes a single view. No view is touched
    // here.
    defaultFont() = font->native();
    return primOk;
}

int prSetPostTextColor(PrimitiveCall& call)
{
    QZColor color;
    if (int failure = slotColorVal(call.arg(1), &color))
        return failure;
    // Only the shared colour changes here; no text is restyled.
    postTextColor = {color.red, color.green, color.blue, color.alpha};
    return primOk;
}

// Fewer than a line or two of characters would keep nothing worth reading.
int prSetPostWindowLimit(PrimitiveCall& call)
{
    constexpr int leastLimit = 1000;
    const auto limit = call.arg(1).asInteger();
    if (!limit)
        return primWrongType;
    // A smaller limit is raised, not refused: 200 becomes 1000. There is no upper bound.
    postWindowLimit = std::max(*limit, leastLimit);
    return primOk;
}

// The six colours come in a fixed order, which the list of targets must keep: text, class, string,
// symbol, comment, number.
int prSetSyntaxColorTheme(PrimitiveCall& call)
{
    int position = 0;
    for (QZColor* target :
         {&synColText, &synColClass, &synColString, &synColSymbol, &synColComment, &synColNumber}) {
        // Incremented before use, so the first target takes argument 1; argument 0 would be the
        // receiver.
        const Argument given = call.arg(++position);
        // Anything but a Color, such as nil, leaves this one as it was, so a caller can change
        // some colours and keep the rest.
        if (!given.asKindOf(s_color->classobj))
            continue;
        // Read into a local first, so that a failed conversion cannot leave the target half
        // changed. Colours set in earlier rounds stay set even when a later one fails.
        QZColor color;
        if (int failure = slotColorVal(given, &color))
            return failure;
        *target = color;
    }
    return primOk;
}

} // namespace

void initTextContentPrimitives()
{
    // The last number counts the receiver: 4 for _TextWindow_SetTextColor is the receiver, the
    // colour, the start and the length. The two registered for any thread only set shared colours,
    // while whatever reaches a text view has to run on the main thread, as Qt requires of widgets.
    definePrimitives({
        {"_TextWindow_Text", onMainThread<prGetText<&QZTextView::text>>, 1},
        {"_TextWindow_SelectedText", onMainThread<prGetText<&QZTextView::currentlySelectedTextOrLine>>, 1},
        {"_TextWindow_TextWithRange", onMainThread<prTextWithRange>, 3},
        {"_TextWindow_GetSelectedRangeLocation", onMainThread<prGetSelectedRange<&TextRange::location>>, 1},
        {"_TextWindow_GetSelectedRangeLength", onMainThread<prGetSelectedRange<&TextRange::length>>, 1},
        {"_TextWindow_SelectRange", onMainThread<prSelectRange>, 3},
        {"_TextWindow_SelectLine", onMainThread<prSelectLine>, 2},
        {"_TextWindow_SelectUnderlinedText", onMainThread<prSelectUnderlinedText>, 2},
        {"_TextWindow_LinkAtClickPos", onMainThread<prLinkAtClickPos>, 2},
        {"_TextWindow_InsertText", onMainThread<prInsertText>, 2},
        {"_TextWindow_InsertTextInRange", onMainThread<prInsertTextInRange>, 4},
        {"_TextWindow_UnderlineSelection", onMainThread<prCommand<toggleUnderline>>, 1},
        {"_TextWindow_BalanceParens", onMainThread<prCommand<balanceParens>>, 1},
        {"_TextWindow_SyntaxColorize", onMainThread<prCommand<SyntaxColorize>>, 1},
        {"_TextWindow_SetTextColor", onMainThread<prSetTextColor>, 4},
        {"_TextWindow_SetFont", onMainThread<prSetFont>, 4},
        {"_TextWindow_SetDefaultFont", onMainThread<prSetDefaultFont>, 2},
        {"_PostWindow_SetTextColor", onAnyThread<prSetPostTextColor>, 2},
        {"_TextWindow_SetSyntaxColorTheme", onAnyThread<prSetSyntaxColorTheme>, 7},
        {"_PostWindow_SetLimit", onMainThread<prSetPostWindowLimit>, 2},
    });
}
