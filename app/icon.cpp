/*
 * Draws the application's icon in code, once for each of four sizes, so that none has to be scaled
 * from another. All shapes are laid out in a unit square, which the painter scales to the side in
 * pixels.
 */
#include "app/icon.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace {

// Lengths are shares of the icon's side.
constexpr double cornerRadius = 0.2, waveMargin = 0.14, waveHeight = 0.38, lineWidth = 0.08;
constexpr double numCycles = 2.5, decayRate = 1.6;
constexpr int numWavePoints = 96;
constexpr QColor tileColor(28, 36, 64), waveColor(255, 184, 76);

QPolygonF wave()
{
    QPolygonF points;
    // The ends are both included, which gives 97 points. The level is subtracted because y grows
    // downwards: at time 0.1 the sine is 1 and the decay about 0.85, so the point is near (0.21,
    // 0.18).
    for (int i = 0; i <= numWavePoints; ++i) {
        const double time = double(i) / numWavePoints;
        const double level = std::sin(2 * std::numbers::pi * numCycles * time) * std::exp(-decayRate * time);
        points += QPointF(waveMargin + time * (1 - 2 * waveMargin), 0.5 - waveHeight * level);
    }
    return points;
}

QPixmap drawIcon(int side)
{
    QPixmap picture(side, side);
    // A new pixmap has undefined contents, which would show outside the rounded corners.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tileColor);
    painter.drawRoundedRect(QRectF(0, 0, 1, 1), cornerRadius, cornerRadius);
    painter.setPen(QPen(waveColor, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(wave());
    return picture;
}

} // namespace

QIcon applicationIcon()
{
    QIcon icon;
    for (int side : {16, 32, 64, 128})
        icon.addPixmap(drawIcon(side));
    return icon;
}
