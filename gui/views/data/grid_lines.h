// The grids of the envelope view and the sound-file view.
#pragma once

#include "gui/views/drawing/shapes.h"

// Lines across a view, inside its frame, at `first` along the axis and every `step` pixels after it. Only
// those in `damage` are drawn, and at most one for each pixel; none unless the step is positive and finite.
void drawGridLines(GraphicsContext& context, QZRect bounds, QZRect damage, Axis axis, double first,
                   double step, QZColor color);
