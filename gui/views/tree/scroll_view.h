// Top views whose host lies in a scroll area and grows with what they hold.
#pragma once

#include "gui/views/host/scroll_area.h"
#include "gui/views/tree/top_view.h"

// The root of a window that scrolls as a whole.
class QZScrollTopView : public QZTopView {
public:
    using QZTopView::QZTopView;

    // Also makes the area's host this view's.
    void setScrollArea(ScrollArea& area);
    // Tells the language, unless the view itself has moved the position.
    void userScrolled();

    void add(QZView* child) override;
    void remove(QZView* child) override;
    void setFrameSizeToMinimum() override;
    void setInternalBounds(QZRect bounds) override { mBounds = bounds; }
    bool isScroller() const override { return true; }
    QZRect getDrawBounds() const override { return QZRectUnion(mBounds, checkMinimumSize()); }
    QZRect checkMinimumSize() const override { return unionWithChildren({0, 0, 1, 1}); }
    void refresh() override;
    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

protected:
    template <bool ScrollArea::Style::*setting>
    int setStyle(PropertyValue value);

    // Runs a change to the area, if there is one yet, that is not to be reported as the user's.
    template <class Change>
    void changeArea(Change change);

    ScrollArea* mScrollView = nullptr;

private:
    int setClipViewOrigin(PropertyValue value);
    int setAutoScrolls(PropertyValue value);
    int setVisible(PropertyValue value);

    ScrollArea::Style mStyle;
    bool mInternalChange = false;
};

// A scrolling part of a window. Its children are drawn by a host of its own, in that host's coordinates.
class QZScrollView : public QZScrollTopView {
public:
    static constexpr bool needsWindow = true;

    QZScrollView(QZContainerView* parent, KroObject* object, QZRect bounds);

    // These two are the frame in the window. The stored bounds are those of the scrolled content.
    void setBounds(QZRect frame) override;
    QZRect getBounds() const override { return mScrollView->areaFrame(); }

    bool relativeOrigin() const override { return false; }
    void setVisibleFromParent() override;
    void drawIfNecessary(GraphicsContext&, QZRect) override {}
    void drawForHost(GraphicsContext& context, QZRect damage) override;
    int setProperty(std::string_view name, PropertyValue value) override;

private:
    void willBeDestroyed() override;
    int setFrame(PropertyValue value);
    int setVisible(PropertyValue value);

    std::unique_ptr<ScrollArea> mOwnArea;
};
