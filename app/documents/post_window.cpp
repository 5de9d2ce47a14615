#include "app/documents/post_window.h"

#include "app/documents/document.h"
#include "app/editor/lazy_layout.h"
#include "lang/runtime/post/post_sink.h"
#include "platform/desktop/graphics/qt_conversions.h"

namespace {

MyDocument* gPostWindow = nullptr;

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
    }
};

// Posted text cannot be undone, or it would all be kept twice. A flood of it is laid out as it
// comes into sight, not as it comes.
void updateRole(MyDocument* document)
{
    if (!document)
        return;
    QZTextView& view = document->textView();
    view.setUndoRedoEnabled(!isPostWindow(*document));
    LazyDocumentLayout::use(*view.document(), isPostWindow(*document));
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
