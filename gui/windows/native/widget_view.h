// The base of the views that are a Qt widget inside their host. It keeps the widget's place, visibility
// and keyboard focus in step with the view's. Keys and clicks that the widget ignores go on to the host,
// and so reach the language as any view's do.
#pragma once

#include "gui/views/tree/view.h"

class WidgetView : public QZView {
public:
    static constexpr bool needsWindow = true;

    ~WidgetView() override;

    int setProperty(std::string_view name, PropertyValue value) override;
    void setBounds(QZRect bounds) override;
    void setVisibleFromParent() override;
    void makeFocus(bool focus) override;
    QWidget* focusResponder() const override { return mWidget.get(); }

protected:
    // Takes the widget over, which lives as long as the view's memory.
    WidgetView(QZContainerView* parent, KroObject* object, QZRect bounds, QWidget* widget);

    template <class Widget>
    Widget& widgetAs() const
    {
        return static_cast<Widget&>(*mWidget);
    }

    // In the window's coordinates.
    void setFrame(QZRect frame);

    void willBeDestroyed() override;

private:
    const std::unique_ptr<QWidget> mWidget;
};
