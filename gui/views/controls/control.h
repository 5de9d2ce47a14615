// What the drawn controls have in common: the language decides about drops on them, most lie in a sunken
// field, and many hold values from 0 to 1 that snap to a step.
#pragma once

#include "gui/views/tree/view.h"

inline constexpr float frameBevel = 1, thumbBevel = 2;
inline const FontDescription standardViewFont{"Helvetica", 12};

inline void drawSunkenFrame(GraphicsContext& context, QZRect rect)
{
    QDDrawBevelRect(context, rect, frameBevel, true);
}

inline void drawRaisedFrame(GraphicsContext& context, QZRect rect, float width = frameBevel)
{
    QDDrawBevelRect(context, rect, width, false);
}

// A thumb travels inside the frame of a view's bounds, from 0 at the left or at the bottom to 1.
QZRect thumbRectAt(QZRect bounds, QZSize thumb, double x, double y);
// The value that puts the middle of a thumb at the point. It is not clipped.
double valueAcross(QZRect bounds, float thumbWidth, QZPoint where);
double valueUpwards(QZRect bounds, float thumbHeight, QZPoint where);

// Makes a view of that class ask its language object about drags, and hand it the drops.
template <class View>
class DropTarget : public View {
public:
    using View::View;

    bool canReceiveDrag() override { return this->askObject("canReceiveDrag"); }
    void receiveDrag() override { this->sendMessage("receiveDrag"); }
};

using QZControl = DropTarget<QZView>;

class ValueStep {
public:
    double size() const { return mStepSize; }

    // False, and no change, for what is no number. A step of 0 or less is continuous.
    bool read(Argument value);

    // Both answer `current` for a NaN. Snapping comes last, so it may leave the range again.
    double snap(double wanted, double current) const;
    double clipAndSnap(double wanted, double current) const;

private:
    double mStepSize = 0, mStepScale = 0;
};
