// The code editor's text view as a view of a language window. Enter runs the selection, Tab moves the
// focus, and a clicked link goes first to the language's `linkAction` and is otherwise opened in this same
// view. Main thread only; the properties run under the language lock.
#pragma once

#include "app/editor/text_view.h"
#include "gui/windows/native/widget_view.h"

#include <QString>

class QZCocoaTextView : public TextViewDelegate, public WidgetView {
public:
    QZCocoaTextView(QZContainerView* parent, KroObject* object, QZRect bounds);

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

    // The text view sends the language its keys itself.
    void keyDown(KeyStroke) override {}
    void keyUp(KeyStroke) override {}

    // A URL string or an absolute path. HTML is loaded later, outside the language call.
    int open(const QString& address);

private:
    KroObject* getQZObject() const override { return object(); }
    void sendSelection(const char* selector) override;
    void executeSelection() override;
    bool handleKeyDown(const QKeyEvent& event) override;
    void mouseDown() override { makeFocus(true); }
    void clickedOnLink(const QString& link) override;
    QString fileName() const override { return mPath; }

    // True when the language took the link.
    bool linkAction(const QString& link);
    void openLinkTarget(const QString& path);

    int setTextBounds(PropertyValue value);
    int setScrollersSize(PropertyValue value);
    void setAutohidesScrollers(bool hides);
    int setSelectedString(PropertyValue value);
    int openProperty(PropertyValue value);
    int setBackgroundColor(PropertyValue value);
    int setTextColor(PropertyValue value);
    int setFontProperty(PropertyValue value);
    int insertStringInRange(PropertyValue value);
    int replaceRange(TextRange range, PropertyValue text);

    QZTextView& mTextView;
    QString mPath; // of the last text file opened
    bool mUsesTabToFocusNextView = true;
    bool mEnterExecutesSelection = true;
};
