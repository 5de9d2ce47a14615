#pragma once

#include <QImage>

// How many pixels a shadow with that blur spreads beyond its shape.
int shadowSpread(double blur);

// The shadow of a picture, which must have that spread as a transparent margin.
QImage castShadow(const QImage& picture, int spread, const QColor& color);
