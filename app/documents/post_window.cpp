#include "app/documents/post_window.h"

#include "app/documents/document.h"
#include "lang/runtime/post/post_sink.h"
#include "platform/desktop/graphics/qt_conversions.h"

#include <QTextBlock>

namespace {

MyDocument* gPostWindow = nullptr;

constexpr int droppedLinesProperty = QTextFormat::UserProperty + 4;

// A quarter of the limit goes at once, so that trimming comes seldom.
void trimOldestLines(QTextDocument& text)
{
    const int length = text.characterCount();
    if (length <= postWindowLimit)
        return;
    const QTextBlock first = text.begin();
    const int droppedBefore = first.blockFormat().intProperty(droppedLinesProperty);
    const QTextBlock kept = text.findBlock(length - postWindowLimit * 3 / 4);
    if (kept == first)
        return;
    const int dropped = droppedBefore + kept.blockNumber() - (droppedBefore > 0);

    QTextCursor cursor(&text);
    cursor.setPosition(kept.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.insertBlock();
    cursor.setPosition(0);
    QTextBlockFormat notice;
    notice.setProperty(droppedLinesProperty, dropped);
    cursor.setBlockFormat(notice);
    cursor.insertText(QString("\u2022 %1 earlier lines of posted text were dropped here, to keep the window "
                              "within %2 characters.")
                          .arg(dropped)
                          .arg(postWindowLimit),
                      QTextCharFormat());
}

// The text takes the place of the selection, and the view scrolls to its end.
class PostWindowSink final : public PostSink {
public:
    void show(std::string_view text) override
    {
        QZTextView& view = gPostWindow->textView();
        if (view.isReadOnly())
            return;
        const auto [red, green, blue, alpha] = postTextColor;
        QTextCharFormat format;
        format.setForeground(toQt(QZColor{red, green, blue, alpha}));
        // Ligatures are not worth their time here. Scripts that need shaping still get it.
        format.setFontStyleStrategy(QFont::PreferNoShaping);

        QTextCursor cursor = view.textCursor();
        cursor.insertText(toQt(text), format);
        view.setTextCursor(cursor);
        trimOldestLines(*view.document());
    }
};

// Posted text cannot be undone, or it would all be kept twice.
void updateRole(MyDocument* document)
{
    if (!document)
        return;
    document->textView().setUndoRedoEnabled(!isPostWindow(*document));
    document->updateEditedMark();
}

} // namespace

MyDocument* postWindow()
{
    return gPostWindow;
}

void setPostWindow(MyDocument* document)
{
    static auto* sink = new PostWindowSink;
    updateRole(std::exchange(gPostWindow, document));
    updateRole(document);
    setPostSink(document ? sink : nullptr);
}

void postWindowToFront()
{
    if (gPostWindow)
        gPostWindow->bringToFront();
}

void clearPostWindow()
{
    if (gPostWindow)
        gPostWindow->textView().replace({0, gPostWindow->textView().length()}, "");
}
