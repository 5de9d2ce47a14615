// A view that language code draws, with the pen, whenever it is sent "draw".
#pragma once

#include "gui/views/tree/view.h"
#include "platform/desktop/graphics/bitmap.h"

#include <array>

class QZUserView : public QZView {
public:
    using QZView::QZView;

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;
    void refreshInRect(QZRect rect) override;

    void mouseBeginTrack(const MouseEvent& event) override { mMousePosition = toLocal(event.where); }
    void mouseDownAction(const MouseEvent& event) override;
    void mouseMoveAction(const MouseEvent& event) override { QZView::mouseMoveAction(noteMouse(event)); }
    void mouseUpAction(const MouseEvent& event) override { QZView::mouseUpAction(noteMouse(event)); }
    void mouseOver(const MouseEvent& event) override { QZView::mouseOver(noteMouse(event)); }

    bool canReceiveDrag() override { return askObject("canReceiveDrag"); }
    void receiveDrag() override { sendMessage("receiveDrag"); }

private:
    void draw(GraphicsContext& context, QZRect damage) override;
    void drawDirectly(GraphicsContext& context, QZRect bounds);
    void drawThroughCache(GraphicsContext& context, QZRect bounds);
    bool prepareCache(QZSize size, double scale);
    void countFrame();
    MouseEvent noteMouse(MouseEvent event);

    int clearDrawing(PropertyValue);
    int setAnimate(PropertyValue value);
    int getMousePosition(PropertyValue target);

    bool mDrawingEnabled = true;
    bool mClearOnRefresh = true;
    bool mRelativeOrigin = false; // of the mouse and of rectangles to redraw

    std::array<double, 10> mFrameTimes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; // in seconds, the oldest first
    float mFrameRate = 0;
    uint32_t mFrameCount = 0;
    QZPoint mMousePosition;

    // What earlier frames have drawn, when the view is not cleared on refresh.
    std::optional<Bitmap> mCache;
    QZSize mCacheSize;
};
