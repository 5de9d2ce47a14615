/*
 * Fills one-pixel lines across a view, starting at the first grid position inside the damaged
 * stretch, so that the work follows the damage and not the length of the grid.
 */
#include "gui/views/data/grid_lines.h"

#include <cmath>

void drawGridLines(GraphicsContext& context, QZRect bounds, QZRect damage, Axis axis, double first,
                   double step, QZColor color)
{
    constexpr int mostLines = 1 << 15; // more than any screen is wide
    constexpr float endMargin = 2;
    if (!(step > 0 && std::isfinite(step) && std::isfinite(first)))
        return;
    const double from = std::max(bounds.*axis.start, std::floor(damage.*axis.start) - 1);
    const double to = std::min(axis.end(bounds) - endMargin, axis.end(damage));

    QZRect line = insetRect(bounds, 1);
    line.*axis.length = 1;
    // With first 5, step 10 and from 32, fmod gives 7 and the first line lies at 35.
    double place = first > from ? first : from + step - std::fmod(from - first, step);
    for (int count = 0; place < to && count < mostLines; ++count, place += std::max(step, 1.0)) {
        line.*axis.start = float(place);
        context.fillRect(line, color);
    }
}
