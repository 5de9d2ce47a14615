// The desktop's scrolling frame around a host, as the scrolling views see it.
#pragma once

#include "platform/desktop/graphics/geometry.h"

class QZGraphView;

class ScrollArea {
public:
    struct Style {
        bool hasHorizontalScroller = true;
        bool hasVerticalScroller = true;
        bool autohidesScrollers = true;
        bool hasBorder = false;
    };

    virtual ~ScrollArea() = default;

    // The host that is scrolled.
    virtual QZGraphView& content() = 0;

    virtual QZRect areaFrame() const = 0;
    virtual void setAreaFrame(QZRect frame) = 0;
    virtual void setAreaStyle(Style style) = 0;
    virtual void setAreaVisible(bool visible) = 0;

    // The host becomes as large as this, or as the visible part where that is larger.
    virtual void setMinimumContentSize(QZSize size) = 0;

    // The point of the host that is seen in the top left corner.
    virtual QZPoint scrollPosition() const = 0;
    virtual void scrollTo(QZPoint position) = 0;
};
