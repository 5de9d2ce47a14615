/*
 * Converts between values and thumb positions, and snaps values to a step. `valueAcross` and
 * `valueUpwards` undo `thumbRectAt`, so all three must use the same inset.
 */
#include "gui/views/controls/control.h"

#include "foundation/numbers/numeric.h"

QZRect thumbRectAt(QZRect bounds, QZSize thumb, double x, double y)
{
    const QZRect field = insetRect(bounds, frameBevel);
    return {float(field.x + x * (field.width - thumb.width)),
            float(field.bottom() - thumb.height - y * (field.height - thumb.height)), thumb.width,
            thumb.height};
}

double valueAcross(QZRect bounds, float thumbWidth, QZPoint where)
{
    const QZRect field = insetRect(bounds, frameBevel);
    return (where.x - field.x - thumbWidth / 2.0) / (field.width - thumbWidth);
}

double valueUpwards(QZRect bounds, float thumbHeight, QZPoint where)
{
    const QZRect field = insetRect(bounds, frameBevel);
    return 1 - (where.y - field.y - thumbHeight / 2.0) / (field.height - thumbHeight);
}

bool ValueStep::read(Argument value)
{
    if (!value.read(mStepSize))
        return false;
    mStepScale = 1 / mStepSize;
    return true;
}

double ValueStep::snap(double wanted, double current) const
{
    if (std::isnan(wanted))
        return current;
    // Rounds to the nearest multiple: with a step of 0.25, 0.4 becomes 2 steps, or 0.5. With a
    // step of 0.6, 1 becomes 1.2. A step of 0 has an infinite scale, and the next line then
    // answers `wanted`.
    const double snapped = std::floor(wanted * mStepScale + 0.5) * mStepSize;
    return mStepSize > 0 && std::isfinite(snapped) ? snapped : wanted;
}

double ValueStep::clipAndSnap(double wanted, double current) const
{
    return snap(qz_clip(wanted, 0, 1), current);
}
