// The painters of a view's background. They never change: a new background is a new painter.
#pragma once

#include "gui/views/drawing/shapes.h"
#include "lang/runtime/objects/slot.h"

class DrawBackground {
public:
    virtual ~DrawBackground() = default;

    // Leaves the context's state as it was.
    void draw(GraphicsContext& context, QZRect rect) const;

private:
    virtual void drawSelf(GraphicsContext& context, QZRect rect) const = 0;
};

class SolidColorBackground : public DrawBackground {
public:
    explicit SolidColorBackground(QZColor color) : mColor(color) {}

private:
    void drawSelf(GraphicsContext& context, QZRect rect) const override { context.fillRect(rect, mColor); }

    QZColor mColor;
};

enum class GradientDirection { horizontal, vertical, alongShorterSide, alongLongerSide };

class GradientBackground : public DrawBackground {
public:
    GradientBackground(QZColor start, QZColor end, GradientDirection direction, int steps)
        : mStartColor(start), mEndColor(end), mDirection(direction), mSteps(steps)
    {
    }

protected:
    Axis axisFor(QZRect rect) const;

    QZColor mStartColor, mEndColor;
    GradientDirection mDirection;
    int mSteps;

private:
    void drawSelf(GraphicsContext& context, QZRect rect) const override;
};

// Reaches the end colour at a fraction of the way, and goes back to the start colour from there.
class HiliteGradientBackground : public GradientBackground {
public:
    HiliteGradientBackground(const GradientBackground& gradient, float fraction)
        : GradientBackground(gradient), mFrac(fraction)
    {
    }

private:
    void drawSelf(GraphicsContext& context, QZRect rect) const override;

    float mFrac;
};

// Replaces the painter by that of a Color, a Gradient or a HiliteGradient. A value of any other class,
// a subclass too, succeeds and changes nothing.
int slotBackgroundVal(kroslot slot, std::unique_ptr<DrawBackground>* painter);
