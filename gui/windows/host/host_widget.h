// The host of a view tree as a Qt widget. The views draw into an image that it keeps and shows, which
// is what lets them blend with, clear and capture what lies beneath.
#pragma once

#include "gui/views/host/graph_view.h"
#include "platform/desktop/graphics/bitmap.h"
#include "platform/desktop/input/click_counter.h"

#include <QWidget>

class QScrollArea;
class QSinglePointEvent;
class ViewWindow;

class HostWidget final : public QWidget, public QZGraphView {
public:
    // What shows where no view draws.
    enum class Ground { windowColor, parentHost };

    // `scrollArea` is the one that it is going to lie in, if any.
    HostWidget(ViewWindow& window, Ground ground, QScrollArea* scrollArea = nullptr);
    ~HostWidget() override;

    QZRect hostBounds() const override { return {0, 0, float(width()), float(height())}; }
    std::string windowTitle() const override { return window()->windowTitle().toStdString(); }
    void addDamage(QZRect rect) override;
    void showCursor(Cursor cursor) override;
    void makeFirstResponder(QWidget* responder) override { (responder ? responder : this)->setFocus(); }
    QWidget* widget() override { return this; }
    std::unique_ptr<ScrollArea> makeScrollArea() override;

private:
    void runDrag(QZPoint where, const DragDescription& drag) override;
    std::optional<int> runMenu(std::span<const std::string> items, int current, QZPoint corner) override;
    void autoscroll(QZPoint where) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override { followBounds(); }
    QRect visiblePart() const;
    void redraw(QRegion damage);

    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; } // so that Tab arrives as a key
    void offerShortcut(const QKeyEvent& event);
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void pointerPressed(const QSinglePointEvent& event);
    void pointerMoved(const QSinglePointEvent& event);

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent*) override { draggingExited(); }
    void dropEvent(QDropEvent* event) override;

    ViewWindow& mWindow;
    const Ground mGround;
    QScrollArea* const mScrollArea;

    // It covers only the part that can be seen, since scrolled content may be huge.
    std::optional<Bitmap> mBacking;
    QRect mBackedPart;
    double mBackedScale = 1;

    ClickCounter mClicks;
    int mClickCount = 0;
    bool mKeyCameAsShortcut = false;
};
