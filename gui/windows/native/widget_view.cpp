/*
 * Ties a Qt widget to a view. Each change goes to the view first, and the state that results from
 * it is then handed to the widget, so that the two cannot drift apart when the view decides
 * otherwise than it was asked.
 */
#include "gui/windows/native/widget_view.h"

#include "gui/views/host/graph_view.h"
#include "gui/windows/host/qt_events.h"

#include <QWidget>

WidgetView::WidgetView(QZContainerView* parent, KroObject* object, QZRect bounds, QWidget* widget)
    : QZView(parent, object, bounds), mWidget(widget)
{
    mWidget->setParent(host()->widget());
    // The tree decides which view has the focus, and tells Qt.
    mWidget->setFocusPolicy(Qt::NoFocus);
    setFrame(getDrawBounds());
    // Setting the parent has hidden the widget, so it must be shown again here.
    mWidget->setVisible(isVisible());
}

WidgetView::~WidgetView() = default;

void WidgetView::setFrame(QZRect frame)
{
    mWidget->setGeometry(toWidgetRect(frame));
}

int WidgetView::setProperty(std::string_view name, PropertyValue value)
{
    const int result = QZView::setProperty(name, value);
    if (name == "visible")
        setVisibleFromParent();
    else if (name == "enabled")
        mWidget->setEnabled(mEnabled);
    return result;
}

void WidgetView::setBounds(QZRect bounds)
{
    QZView::setBounds(bounds);
    setFrame(getDrawBounds());
}

void WidgetView::setVisibleFromParent()
{
    // The focus is given up first, because Qt moves it on to another widget when the one that has
    // it is hidden.
    if (!isVisible())
        makeFocus(false);
    mWidget->setVisible(isVisible());
    refresh();
}

void WidgetView::makeFocus(bool focus)
{
    if (!focus && isFocus() && host())
        host()->makeFirstResponder(nullptr);
    QZView::makeFocus(focus);
    mWidget->setFocusPolicy(isFocus() ? Qt::ClickFocus : Qt::NoFocus);
}

void WidgetView::willBeDestroyed()
{
    makeFocus(false);
    // The widget lives until the view's memory goes, and would stay on the screen until then.
    mWidget->hide();
}
