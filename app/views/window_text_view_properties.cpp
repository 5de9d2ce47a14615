// The properties that the language sets and gets on a text view in a window.
#include "app/views/window_text_view.h"

#include "app/formats/syntax_colors.h"
#include "gui/views/drawing/backgrounds.h"
#include "gui/views/gui_symbols.h"
#include "platform/desktop/graphics/font.h"
#include "platform/desktop/graphics/qt_conversions.h"

#include <QScrollBar>
#include <QTextCharFormat>

namespace {

// Nil and values of other types count as false and raise no type error.
bool isTrue(PropertyValue value)
{
    return value.asBool() == true;
}

// The elements of [value, start, length], or null when the Array is shorter.
const kroslot* triple(PropertyValue value)
{
    const KroObject* array = value.asArray();
    return array && array->size >= 3 ? array->slots() : nullptr;
}

} // namespace

int QZCocoaTextView::setTextBounds(PropertyValue value)
{
    QZRect inner;
    if (int failure = value.into(inner))
        return failure;
    const QSize outer = mTextView.size();
    // Turns the inner rectangle into margins. In a 400x300 view, (10, 20, 300, 200) gives left 10,
    // top 20, right 90 and bottom 80; a rectangle that reaches past the view gives 0 there. The
    // margins are fixed from the current size, so a later resize changes the text area and not the
    // margins.
    mTextView.setViewportMargins(int(inner.x), int(inner.y),
                                 std::max(0, outer.width() - int(inner.x + inner.width)),
                                 std::max(0, outer.height() - int(inner.y + inner.height)));
    return primOk;
}

// True gives the vertical scroller its smallest size; false only stops the scrollers from hiding.
int QZCocoaTextView::setScrollersSize(PropertyValue value)
{
    constexpr int miniScrollerWidth = 10;
    if (isTrue(value))
        mTextView.verticalScrollBar()->setFixedWidth(miniScrollerWidth);
    else
        setAutohidesScrollers(false);
    return primOk;
}

// A scroller that the view has not at all stays away.
void QZCocoaTextView::setAutohidesScrollers(bool hides)
{
    const Qt::ScrollBarPolicy shown = hides ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    // The constructor turns the horizontal scroller off, so this leaves it off until
    // setHasHorizontalScroller turns it on.
    if (mTextView.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        mTextView.setHorizontalScrollBarPolicy(shown);
    if (mTextView.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        mTextView.setVerticalScrollBarPolicy(shown);
}

int QZCocoaTextView::replaceRange(TextRange range, PropertyValue text)
{
    const auto string = text.asString();
    if (!string)
        return primWrongType;
    // Read-only is lifted for the edit and then restored, so the language can write where the user
    // cannot type.
    const bool wasReadOnly = mTextView.isReadOnly();
    mTextView.setReadOnly(false);
    mTextView.replace(range, toQt(*string));
    mTextView.setReadOnly(wasReadOnly);
    return primOk;
}

int QZCocoaTextView::setSelectedString(PropertyValue value)
{
    // The type is checked before the read-only test, so a wrong value is reported in either case.
    // A read-only view then ignores the string and still answers primOk, whereas
    // insertStringInRange() writes to it.
    if (!value.asString())
        return primWrongType;
    if (mTextView.isReadOnly())
        return primOk;
    return replaceRange(mTextView.selectedRange(), value);
}

int QZCocoaTextView::openProperty(PropertyValue value)
{
    const auto address = value.asString();
    // The status of open() is passed on, so for HTML primOk says only that the loading is queued.
    return address ? open(toQt(*address)) : primWrongType;
}

int QZCocoaTextView::setBackgroundColor(PropertyValue value)
{
    std::unique_ptr<DrawBackground> painter;
    if (int failure = slotBackgroundVal(value.slot(), &painter))
        return failure;
    mBackground = std::move(painter);
    QZColor color;
    if (int failure = value.into(color))
        return failure;
    // The palette is copied and only Base, which Qt paints behind the text, is replaced, so the
    // other colours survive.
    QPalette colors = mTextView.palette();
    colors.setColor(QPalette::Base, toQt(color));
    mTextView.setPalette(colors);
    return primOk;
}

int QZCocoaTextView::setTextColor(PropertyValue value)
{
    const kroslot* elements = triple(value);
    QZColor color;
    int32_t start = 0, length = 0;
    // The two calls report in opposite ways: readSlot() gives a failure code, so nonzero is bad,
    // while read() gives true on success.
    if (!elements || readSlot(Argument(elements[0]), color) || !Argument(elements[1]).read(start)
        || !Argument(elements[2]).read(length))
        return primWrongType;
    const int n = mTextView.length();
    // A negative start stands for the whole text and is allowed in an empty view; a start of 0 or
    // more needs some text to apply to.
    if (start >= 0 && n == 0)
        return primFailed;
    QTextCharFormat format;
    format.setForeground(toQt(color));
    // Merging changes only the foreground, so fonts and other formats in the range stay.
    cursorFor(*mTextView.document(), clampedRangeOrAll(n, start, length)).mergeCharFormat(format);
    // A change to the whole text also sets the colour for what is typed next, which the merge
    // alone would not do in an empty view.
    if (start < 0)
        mTextView.setTextColor(toQt(color));
    return primOk;
}

int QZCocoaTextView::setFontProperty(PropertyValue value)
{
    const kroslot* elements = triple(value);
    int32_t start = 0, length = 0;
    if (!elements || !Argument(elements[1]).read(start) || !Argument(elements[2]).read(length))
        return primWrongType;
    const Argument given(elements[0]);
    // Nil keeps the present font, but start and length have been checked by then, so a malformed
    // triple still fails.
    if (given.isNil())
        return primOk;
    // The object must be of the font class and have two slots, since the name is read from slot 0
    // and the size from slot 1.
    const KroObject* fontObject = given.asKindOf(s_font->classobj) ? given.asInstance(2) : nullptr;
    std::string_view name;
    float size = 0;
    if (!fontObject || !Argument(fontObject->slots()[0]).read(name)
        || !Argument(fontObject->slots()[1]).read(size))
        return primWrongType;
    // A well-formed font that cannot be found is primFailed, to be told apart from the wrong type
    // above.
    const auto font = Font::find(name, size);
    if (!font)
        return primFailed;
    const int n = mTextView.length();
    if (start >= 0 && n == 0)
        return primFailed;
    // A negative start changes the view's default font as well as the format of the text that is
    // already there.
    if (start < 0)
        mTextView.setDefaultFont(font->native());
    QTextCharFormat format;
    format.setFont(font->native());
    cursorFor(*mTextView.document(), clampedRangeOrAll(n, start, length)).mergeCharFormat(format);
    return primOk;
}

int QZCocoaTextView::insertStringInRange(PropertyValue value)
{
    const kroslot* elements = triple(value);
    int32_t start = 0, length = 0;
    // The string is checked here with the numbers, so a bad triple is rejected before any range is
    // worked out.
    if (!elements || !Argument(elements[0]).asString() || !Argument(elements[1]).read(start)
        || !Argument(elements[2]).read(length))
        return primWrongType;
    const int n = mTextView.length();
    // The cast only fits PropertyValue's constructor, which wants a mutable slot: replaceRange()
    // reads the string and does not write to it.
    return replaceRange(clampedRangeOrAll(n, start, length < 0 ? n - 1 : length),
                        PropertyValue(value.globals(), const_cast<kroslot&>(elements[0])));
}

int QZCocoaTextView::setProperty(std::string_view name, PropertyValue value)
{
    using View = QZCocoaTextView;
    // Each entry pairs a name with a function that takes the view. The lambdas capture nothing, so
    // the table can be constexpr and shared by all views. Members that report failures go through
    // callMember.
    static constexpr Property<View> setters[] = {
        {"usesTabToFocusNextView",
         [](View& view, PropertyValue v) -> int {
             view.mUsesTabToFocusNextView = isTrue(v);
             return primOk;
         }},
        {"enterExecutesSelection",
         [](View& view, PropertyValue v) -> int {
             view.mEnterExecutesSelection = isTrue(v);
             return primOk;
         }},
        {"setScrollersSize", callMember<&View::setScrollersSize>},
        {"setAutohidesScrollers",
         [](View& view, PropertyValue v) -> int {
             view.setAutohidesScrollers(isTrue(v));
             return primOk;
         }},
        {"setHasHorizontalScroller",
         [](View& view, PropertyValue v) -> int {
             // True means shown when needed. This overwrites the policy, so setAutohidesScrollers
             // with false has to come after it to keep the scroller always visible.
             view.mTextView.setHorizontalScrollBarPolicy(isTrue(v) ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
             return primOk;
         }},
        {"setHasVerticalScroller",
         [](View& view, PropertyValue v) -> int {
             view.mTextView.setVerticalScrollBarPolicy(isTrue(v) ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
             return primOk;
         }},
        {"setEditable",
         [](View& view, PropertyValue v) -> int {
             // Nil makes the view read-only here, unlike the document primitive for the same
             // setting, where only false does.
             view.mTextView.setReadOnly(!isTrue(v));
             return primOk;
         }},
        {"textBounds", callMember<&View::setTextBounds>},
        {"selectedString", callMember<&View::setSelectedString>},
        {"open", callMember<&View::openProperty>},
        {"background", callMember<&View::setBackgroundColor>},
        {"setTextColor", callMember<&View::setTextColor>},
        {"setFont", callMember<&View::setFontProperty>},
        {"insertStringInRange", callMember<&View::insertStringInRange>},
        {"setSyntaxColors",
         [](View& view, PropertyValue) -> int {
             // The value is ignored: setting the property, even to false, colours the text once.
             SyntaxColorize(view.mTextView);
             return primOk;
         }},
        {"setUsesAutoInOutdent",
         [](View& view, PropertyValue v) -> int {
             view.mTextView.setUsesAutoInOutdent(isTrue(v));
             return primOk;
         }},
    };
    const auto set = findProperty(setters, name);
    // Names that are not in the table go to the base class; one that is in both is handled here.
    return set ? set(*this, value) : WidgetView::setProperty(name, value);
}

int QZCocoaTextView::getProperty(std::string_view name, PropertyValue target)
{
    using View = QZCocoaTextView;
    // The selection is answered in two parts: selectedRange gives only its length and
    // selectedRangeLocation its start.
    static constexpr Property<View> getters[] = {
        {"string",
         [](View& view, PropertyValue t) -> int { return t.answer(view.mTextView.text().toStdString()); }},
        {"selectedString",
         [](View& view, PropertyValue t) -> int {
             return t.answer(view.mTextView.currentlySelectedTextOrLine().toStdString());
         }},
        {"selectedRange",
         [](View& view, PropertyValue t) -> int { return t.answer(view.mTextView.selectedRange().length); }},
        {"selectedRangeLocation",
         [](View& view, PropertyValue t) -> int {
             return t.answer(view.mTextView.selectedRange().location);
         }},
        {"path",
         [](View& view, PropertyValue t) -> int {
             // Nil until a text file has been opened; loading HTML does not set the path.
             if (view.mPath.isEmpty())
                 return t.answer(kroslot::nil());
             return t.answer(view.mPath.toStdString());
         }},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : WidgetView::getProperty(name, target);
}
