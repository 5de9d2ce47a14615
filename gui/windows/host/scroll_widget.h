// A scroll area and the host inside it.
#pragma once

#include "gui/views/host/scroll_area.h"
#include "gui/windows/host/host_widget.h"

#include <QScrollArea>

// One widget in two roles: Qt scrolls it as a QScrollArea, and the views steer it through
// ScrollArea. Changes to the frame or the minimum content size are laid out before the call
// returns.
class ScrollWidget final : public QScrollArea, public ScrollArea {
public:
    ScrollWidget(ViewWindow& window, HostWidget::Ground ground, QWidget* parent);

    HostWidget& content() override { return *mHost; }
    QZRect areaFrame() const override;
    void setAreaFrame(QZRect frame) override;
    void setAreaStyle(Style style) override;
    void setAreaVisible(bool visible) override;
    void setMinimumContentSize(QZSize size) override;
    QZPoint scrollPosition() const override;
    void scrollTo(QZPoint position) override;

private:
    void layOutNow();
    void reportScrolling();

    // Handed to setWidget in the constructor, so QScrollArea deletes it.
    HostWidget* const mHost;
};
