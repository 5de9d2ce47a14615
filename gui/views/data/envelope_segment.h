// The line between two nodes of an envelope view, in the shapes of the language's envelopes.
#pragma once

#include "foundation/numbers/envelope_curve.h"
#include "platform/desktop/graphics/graphics_context.h"

struct SegmentEnd {
    QZPoint center;
    double x, y; // the node's values
};

// Adds a subpath from the later node back to the earlier one. An unknown shape adds nothing.
void addEnvelopeSegment(GraphicsContext& context, const SegmentEnd& from, const SegmentEnd& to,
                        EnvelopeCurve shape, float curvature);
