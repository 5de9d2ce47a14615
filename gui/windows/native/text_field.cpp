/*
 * Couples a view with a QLineEdit: the widget edits the text, while the view keeps its place in
 * the tree and talks to the language object. A key that reaches the widget is typed, ends the
 * editing or goes on to the host. Editing ends in one method, which commits the text before it
 * gives up the widget's focus. Properties are looked up by name in two tables, and names that are
 * not there go to the base class.
 */
#include "gui/windows/native/text_field.h"

#include "gui/views/gui_symbols.h"
#include "gui/views/host/graph_view.h"
#include "platform/desktop/graphics/qt_conversions.h"
#include "platform/desktop/input/key_translation.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool isPrintable(KeyStroke key)
{
    // With Command or Control held down a key is a shortcut and not text, even if its character
    // could be printed.
    return QChar(key.unicode).isPrint() && !(key.modifiers & (commandModifier | controlModifier));
}

void setTextColor(QWidget& widget, QZColor color)
{
    QPalette colors = widget.palette();
    // The disabled group is left alone, so a disabled field keeps the colour that the palette has
    // for it.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        colors.setColor(group, QPalette::Text, toQt(color));
    widget.setPalette(colors);
}

} // namespace

// It shows only the text, over what the view draws. The events that it ignores go on to the host, which
// tracks the mouse, takes drops and moves the focus as it does for a drawn view.
class QZTextFieldResponder : public QLineEdit {
public:
    explicit QZTextFieldResponder(QZTextField& view) : mView(view)
    {
        constexpr int sideMargin = 2;
        setFrame(false);
        setTextMargins(sideMargin, 0, sideMargin, 0);
        // By default a QLineEdit cuts its text at 32767 characters.
        setMaxLength(std::numeric_limits<int>::max());
        setAcceptDrops(false);
        setContextMenuPolicy(Qt::PreventContextMenu);
        QPalette colors = palette();
        colors.setColor(QPalette::Base, Qt::transparent);
        setPalette(colors);
    }

private:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Committed before the message goes out, so that a handler which asks for the text or
            // the number gets the final one.
            mView.endEditing();
            return mView.sendMessage("doAction");
        case Qt::Key_Up:
        case Qt::Key_Down:
            mView.endEditing();
            return event->ignore();
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return event->ignore();
        default:
            return isModifierKey(*event) ? event->ignore() : type(*event);
        }
    }

    void type(QKeyEvent& event)
    {
        // The qualified call passes over the field's own keyDown, which can replace the whole
        // text. Here the line edit below puts the character in at the cursor.
        mView.QZView::keyDown(translateKey(event));
        QLineEdit::keyPressEvent(&event);
        // The line edit may ignore a key that it has no use for. Unless it is accepted here, the
        // key would go on to the host and be reported a second time.
        event.accept();
    }

    void keyReleaseEvent(QKeyEvent* event) override { event->ignore(); }

    void mousePressEvent(QMouseEvent* event) override
    {
        // The line edit goes first, to place the cursor; ignoring the event afterwards lets the
        // host have the same click.
        QLineEdit::mousePressEvent(event);
        event->ignore();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        event->ignore();
    }
    // The line edit does not see the moves, so dragging selects no text. The host gets them for
    // the view's own tracking.
    void mouseMoveEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->ignore(); }

    QZTextField& mView;
};

// The responder is made before the fields of the view are, so its constructor may do no more than
// store the reference.
QZTextField::QZTextField(QZContainerView* parent, KroObject* object, QZRect bounds)
    : WidgetView(parent, object, bounds, new QZTextFieldResponder(*this)), mTextField(widgetAs<QLineEdit>())
{
    mBackground = std::make_unique<SolidColorBackground>(mBoxColor);
    setTextColor(mTextField, mStringColor);
}

void QZTextField::draw(GraphicsContext& context, QZRect damage)
{
    QZView::draw(context, damage);
    QDDrawBevelRect(context, getDrawBounds(), 1, true);
}

bool QZTextField::editingInactive() const
{
    // The window is asked because hasFocus() is false while the window is inactive. The window
    // still names the widget that gets the keys when it comes back, so switching to another
    // program does not count as the end of the editing.
    return mTextField.window()->focusWidget() != &mTextField;
}

void QZTextField::endEditing()
{
    commitText();
    mTextField.deselect();
    // Only a field that is being edited gives up the keys; otherwise this could take them from
    // another widget.
    if (!editingInactive() && host())
        host()->makeFirstResponder(nullptr);
}

void QZTextField::makeFocus(bool focus)
{
    // Compares the state before and after, so that a repeated call neither selects the text again
    // nor commits it twice.
    const bool hadFocus = isFocus();
    WidgetView::makeFocus(focus);
    if (isFocus() && !hadFocus)
        mTextField.selectAll();
    else if (hadFocus && !isFocus())
        endEditing();
}

void QZTextField::keyDown(KeyStroke key)
{
    if (editingInactive() && isPrintable(key)) {
        // This keystroke came by way of the host and not through the widget, so its character has
        // to be put in by hand. The keys after it go to the widget directly.
        mTextField.setFocus();
        mTextField.setText(QChar(key.unicode));
    }
    QZView::keyDown(key);
}

void QZTextField::mouseBeginTrack(const MouseEvent& event)
{
    // Cleared at each press, so that a move during an earlier one does not end the editing at this
    // release.
    mWasDragged = false;
    mouseTrack(event);
}

void QZTextField::mouseTrack(const MouseEvent& event)
{
    if (event.hasCommand())
        beginDrag(event.where);
}

void QZTextField::mouseMoveAction(const MouseEvent& event)
{
    mWasDragged = true;
    QZView::mouseMoveAction(event);
}

void QZTextField::mouseUpAction(const MouseEvent& event)
{
    if (mWasDragged)
        endEditing();
    QZView::mouseUpAction(event);
}

int QZTextField::setString(PropertyValue value)
{
    const auto text = value.asString();
    if (!text)
        return primWrongType;
    mTextField.setText(toQt(*text));
    // A text that is set counts as finished at once. In a number box "abc" therefore gives way to
    // the last number right here.
    commitText();
    return primOk;
}

int QZTextField::getString(PropertyValue target)
{
    return target.answer(mTextField.text().toStdString());
}

int QZTextField::setFont(PropertyValue value)
{
    if (value.isNil()) {
        // An empty QFont sets nothing of its own, so the widget falls back on the font that it
        // inherits.
        mTextField.setFont({});
        return primOk;
    }
    const KroObject* given = value.asKindOf(s_font->classobj) ? value.asInstance(2) : nullptr;
    std::string_view name;
    std::optional<float> size;
    if (!given || !Argument(given->slots()[0]).read(name) || !Argument(given->slots()[1]).read(size))
        return primWrongType;
    // Without a size the new font takes the pixel size in use now: a change of name alone at 14
    // pixels stays at 14.
    const auto font = Font::find(name, size.value_or(float(mTextField.fontInfo().pixelSize())));
    if (!font)
        return primFailed;
    mTextField.setFont(font->native());
    return primOk;
}

int QZTextField::setStringColor(PropertyValue value)
{
    if (int failure = value.into(mStringColor))
        return failure;
    setTextColor(mTextField, mStringColor);
    return primOk;
}

int QZTextField::setAlign(PropertyValue value)
{
    static constexpr std::pair<char, Qt::AlignmentFlag> alignments[] = {
        {'l', Qt::AlignLeft}, {'c', Qt::AlignHCenter}, {'r', Qt::AlignRight}};
    // Comes before the value is looked at, so the editing ends even when the alignment stays as it
    // is.
    endEditing();
    if (!value.asSymbol())
        return primOk;
    for (const auto& [initial, alignment] : alignments) {
        // Only the first letter counts, and its case matters: "left" and "l" do the same. A symbol
        // with any other beginning fails.
        if (value.asSymbol()->text().starts_with(initial)) {
            mTextField.setAlignment(alignment | Qt::AlignVCenter);
            return primOk;
        }
    }
    return primFailed;
}

int QZTextField::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZTextField> setters[] = {
        {"string", callMember<&QZTextField::setString>},
        {"font", callMember<&QZTextField::setFont>},
        {"stringColor", callMember<&QZTextField::setStringColor>},
        {"align", callMember<&QZTextField::setAlign>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : WidgetView::setProperty(name, value);
}

int QZTextField::getProperty(std::string_view name, PropertyValue target)
{
    // The tables are not mirror images: boxColor can only be read here, while font and align can
    // only be set.
    static constexpr Property<QZTextField> getters[] = {
        {"string", callMember<&QZTextField::getString>},
        {"boxColor", answerField<&QZTextField::mBoxColor>},
        {"stringColor", answerField<&QZTextField::mStringColor>},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : WidgetView::getProperty(name, target);
}
