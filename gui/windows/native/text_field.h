// One line of editable text. While it is edited its widget has the keys. Return, the up and down arrows
// and a drag of the mouse end the editing and hand the keys to the host, although the view keeps the
// focus: the next character typed then begins a new text.
#pragma once

#include "gui/windows/native/widget_view.h"

class QLineEdit;

class QZTextField : public WidgetView {
public:
    QZTextField(QZContainerView* parent, KroObject* object, QZRect bounds);

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

    void makeFocus(bool focus) override;
    void keyDown(KeyStroke key) override;

    void mouseBeginTrack(const MouseEvent& event) override;
    void mouseTrack(const MouseEvent& event) override;
    void mouseMoveAction(const MouseEvent& event) override;
    void mouseUpAction(const MouseEvent& event) override;

    bool canReceiveDrag() override { return askObject("canReceiveDrag"); }
    void receiveDrag() override { sendMessage("receiveDrag"); }

protected:
    void draw(GraphicsContext& context, QZRect damage) override;

    // The text has been typed to its end, or set.
    virtual void commitText() {}

    QLineEdit& mTextField;

private:
    friend class QZTextFieldResponder;

    bool editingInactive() const;
    void endEditing();

    int setString(PropertyValue value);
    int getString(PropertyValue target);
    int setFont(PropertyValue value);
    int setStringColor(PropertyValue value);
    int setAlign(PropertyValue value);

    QZColor mBoxColor{1, 1, 1, 1};
    QZColor mStringColor{0, 0, 0, 1};
    bool mWasDragged = false;
};
