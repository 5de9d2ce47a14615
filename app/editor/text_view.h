// The text view of the code editor. To Qt's editing it adds the evaluation keys, indenting, bracket
// matching, completion, file drops and the language's key and mouse callbacks. Whatever concerns a
// document or a language object goes through its delegate. Main thread only.
#pragma once

#include "app/editor/text_range.h"
#include "platform/desktop/input/click_counter.h"

#include <QTextEdit>
#include <optional>

class QZTextView;
class WordCompleter;
struct KroObject;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;

    // Under the language lock. The object that hears of keys and clicks, or null.
    virtual KroObject* getQZObject() const = 0;

    // Hands the selection to the process, with that message.
    virtual void sendSelection(const char* selector) = 0;
    virtual void executeSelection() { sendSelection("interpretPrintCmdLine"); }

    virtual void setActiveTextView(QZTextView&) {}
    // True keeps the key from the view.
    virtual bool handleKeyDown(const QKeyEvent&) { return false; }
    virtual void mouseDown() {}
    virtual void clickedOnLink(const QString& link) {}
    virtual void willReplaceText(TextRange, const QString& replacement) {}

    // The file against which relative paths count. Empty when there is none.
    virtual QString fileName() const { return {}; }
};

class QZTextView : public QTextEdit {
public:
    explicit QZTextView(TextViewDelegate& delegate, QWidget* parent = nullptr);

    TextViewDelegate& delegate() const { return mDelegate; }

    QString text() const;
    QString textIn(TextRange range) const;
    int length() const;

    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);
    QString currentlySelectedText() const;
    TextRange selectedRangeOrAll() const;
    // The selection, or else the whole line of the insertion point.
    TextRange selectedRangeOrLine() const;
    QString currentlySelectedTextOrLine() const;

    // The way in which every command changes the text. False when the view is not editable.
    bool replace(TextRange range, const QString& replacement);

    // The font of all text that has none of its own. Tab stops follow it.
    void setDefaultFont(const QFont& font);

    // Without this a new line still copies the indentation of the one before.
    bool usesAutoInOutdent() const { return mUsesAutoInOutdent; }
    void setUsesAutoInOutdent(bool uses) { mUsesAutoInOutdent = uses; }

    void setAcceptsFirstResponder(bool accepts);
    // Where the text lies inside the frame, for a view in a language window.
    using QAbstractScrollArea::setViewportMargins;

    // Offers endings for the word before the insertion point.
    void complete();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* data) const override;
    void insertFromMimeData(const QMimeData* data) override;

private:
    void insertKeepingStrayBytes(const QMimeData& data);
    // A press whose release is awaited.
    struct Click {
        QPoint place; // in the text, not in the viewport
        int modifiers, button, count, index;
        QString link;
    };

    void sendKey(const char* selector, const QKeyEvent& event);
    void typeKey(QKeyEvent& event);

    Click clickOf(const QMouseEvent& press);
    bool selectInsideBracketAt(int index);
    void mouseUpAction(const Click& click);

    bool refusesDrag(const QDropEvent& event) const;

    TextViewDelegate& mDelegate;
    bool mUsesAutoInOutdent = false;
    WordCompleter* mCompleter = nullptr;
    ClickCounter mClickCounter;
    std::optional<Click> mClick;
};
