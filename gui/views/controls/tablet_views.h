// The views that tell the language all about a tablet's pen: "mouseDown" at the press, "doAction" at every
// move and "mouseUp" at the release, each with a position and the pen's readings.
#pragma once

#include "gui/views/controls/sliders/slider_2d.h"

template <class View>
class PenReporter : public View {
public:
    using View::View;

    void mouseBeginTrack(const MouseEvent& event) override
    {
        if (event.hasCommand())
            this->beginDrag(event.where);
        else
            report("mouseDown", event);
    }
    void mouseTrack(const MouseEvent& event) override
    {
        if (!event.hasCommand())
            report("doAction", event);
    }
    void mouseEndTrack(const MouseEvent& event) override
    {
        if (event.hasCommand())
            this->receiveDrag();
        else
            report("mouseUp", event);
    }

    // The reports take the place of the plain messages.
    void mouseDownAction(const MouseEvent&) override {}
    void mouseMoveAction(const MouseEvent&) override {}
    void mouseUpAction(const MouseEvent&) override {}

protected:
    struct Position {
        double x, y;
    };

private:
    // Answers the position to report.
    virtual Position followPen(QZPoint where) = 0;

    void report(const char* selector, const MouseEvent& event)
    {
        const auto [x, y] = followPen(event.where);
        const TabletReading& pen = event.tablet;
        this->sendMessage(selector, x, y, pen.pressure, pen.tilt.x, pen.tilt.y, pen.deviceID,
                          event.buttonNumber, event.clickCount, pen.absoluteZ, pen.rotation);
    }
};

// Only a background. It reports pixels from its top left corner.
class QZTabletView : public PenReporter<QZView> {
public:
    using PenReporter::PenReporter;

    int setProperty(std::string_view name, PropertyValue value) override;

private:
    Position followPen(QZPoint where) override;

    int mClipToBounds = 1;
};

// It reports the values of its thumb.
class QZ2DTabletSlider : public PenReporter<QZ2DSlider> {
public:
    using PenReporter::PenReporter;

    int setProperty(std::string_view name, PropertyValue value) override;

private:
    Position followPen(QZPoint where) override;
    bool setValue(double x, double y, bool send) override;

    int mClipInBounds = 1;
};
