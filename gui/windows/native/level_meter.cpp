/*
 * Paints a level meter: first the bar in the meter's style, then the minor ticks, the major ticks
 * over them, and the peak marker last. The geometry is worked out for a meter lying on its side,
 * and one transform turns it for an upright one. The painter object is made afresh for each call
 * and refers to the meter and the QPainter, so nothing is remembered between two paints.
 */
#include "gui/windows/native/level_meter.h"

#include "platform/desktop/graphics/qt_conversions.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr QColor normalColor(40, 200, 60), warningColor(255, 200, 0), criticalColor(230, 30, 30);
constexpr QColor troughColor(70, 70, 70), stripeColor(110, 110, 110), tickColor(40, 40, 40);
constexpr QColor peakColor(255, 255, 0, 153);
constexpr int tickHeight = 4, minorTickWidth = 1, majorTickWidth = 3, peakWidth = 3;
constexpr int stripeWidth = 2, stripeDistance = 3, segmentGap = 1;

float fractionOf(const LevelMeter& meter)
{
    // Not clipped here: 7 of 10 steps gives 0.7, but 12 of 10 gives 1.2.
    return float(meter.value / meter.maxValue());
}

QColor levelColor(const LevelMeter& meter)
{
    // Two zeros mean that no levels were set. Without this test, any level from 0 up would count
    // as critical.
    if (meter.warning == 0 && meter.critical == 0)
        return normalColor;
    const float level = meter.drawPeak ? meter.peakLevel : fractionOf(meter);
    // With a warning of 0.3 and a critical level of 0.1 the meter falls: 0.2 is a warning and 0.05
    // is critical. Two equal levels count as rising without a peak, and as falling with one.
    const bool rises = meter.drawPeak ? meter.critical > meter.warning : meter.critical >= meter.warning;
    const auto hasReached = [&](float threshold) { return rises ? level >= threshold : level <= threshold; };
    if (hasReached(meter.critical))
        return criticalColor;
    return hasReached(meter.warning) ? warningColor : normalColor;
}

// Paints as if the meter lay on its side: the level grows with x, and the ticks are below the bar.
class MeterPainter {
public:
    MeterPainter(const LevelMeter& meter, QPainter& painter, QSize size)
        : mMeter(meter),
          mPainter(painter),
          mLength(std::max(size.width(), size.height())),
          mBarHeight(
              std::max(std::min(size.width(), size.height()) - (meter.numTicks > 0 ? tickHeight : 0), 0))
    {
        // A point (x, y) lands on (y, length - x), so level 0 is at the bottom and the ticks are
        // on the right.
        if (size.height() > size.width())
            mToWidget.translate(0, mLength).rotate(-90);
    }

    void paint()
    {
        paintLevel();
        paintTicks(mMeter.numTicks, minorTickWidth);
        // Room for ticks is kept only when there are minor ones, so the major ticks may not
        // outnumber them.
        paintTicks(std::min(mMeter.numMajorTicks, mMeter.numTicks), majorTickWidth);
        if (mMeter.drawPeak)
            fillBar((mLength - peakWidth) * mMeter.peakLevel, peakWidth, peakColor);
    }

private:
    void fill(QRectF rect, QColor color) { mPainter.fillRect(mToWidget.mapRect(rect), color); }
    void fillBar(double start, double length, QColor color) { fill({start, 0, length, mBarHeight}, color); }

    double filledLength() const { return double(mLength) * clipToUnit(fractionOf(mMeter)); }
    // More steps than pixels could not be told apart.
    int numCells() const { return std::min(mMeter.numSteps, mLength); }
    double cellLength() const { return double(mLength) / numCells(); }
    int numFilledCells() const { return int(std::lround(filledLength() / cellLength())); }

    void paintLevel()
    {
        switch (mMeter.style) {
        case LevelMeter::Style::continuous:
            fillBar(0, mLength, troughColor);
            return fillBar(0, filledLength(), levelColor(mMeter));
        case LevelMeter::Style::relevancy:
            return paintStripes();
        case LevelMeter::Style::discrete:
            return paintSegments();
        case LevelMeter::Style::rating:
            return paintImages();
        }
    }

    void paintStripes()
    {
        // A stripe that would not fit whole is left out: a filled length of 10 gets stripes at 0,
        // 3 and 6.
        for (int x = 0; x + stripeWidth <= filledLength(); x += stripeDistance)
            fillBar(x, stripeWidth, stripeColor);
    }

    void paintSegments()
    {
        for (int cell = 0; cell < numCells(); ++cell) {
            // Neighbours round the same edge, so errors do not add up. Three cells on 100 pixels
            // have their edges at 0, 33, 67 and 100, and are painted 32, 33 and 32 wide.
            const double start = std::round(cell * cellLength()), end = std::round((cell + 1) * cellLength());
            fillBar(start, std::max(end - start - segmentGap, 1.0),
                    cell < numFilledCells() ? levelColor(mMeter) : troughColor);
        }
    }

    // Each stands upright in the middle of its cell, as large as fits.
    void paintImages()
    {
        mPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int cell = 0; cell < numFilledCells(); ++cell) {
            // Only the room is turned. The image is drawn in the widget's own coordinates and so
            // stays upright.
            const QRectF room = mToWidget.mapRect(QRectF(cell * cellLength(), 0, cellLength(), mBarHeight));
            QRectF place({}, QSizeF(mMeter.image.size()).scaled(room.size(), Qt::KeepAspectRatio));
            place.moveCenter(room.center());
            mPainter.drawImage(place, mMeter.image);
        }
    }

    // From end to end; a single one marks the middle.
    void paintTicks(int count, double width)
    {
        count = std::min(count, mLength);
        for (int tick = 0; tick < count; ++tick) {
            // Five ticks of width 1 on a length of 101 stand at 0, 25, 50, 75 and 100. The case of
            // a single tick also avoids a division by zero.
            const double share = count == 1 ? 0.5 : double(tick) / (count - 1);
            fill({std::round((mLength - width) * share), mBarHeight, width, tickHeight}, tickColor);
        }
    }

    const LevelMeter& mMeter;
    QPainter& mPainter;
    const int mLength;
    const double mBarHeight;
    QTransform mToWidget;
};

} // namespace

void LevelMeter::paint(QPainter& painter, QSize size) const
{
    MeterPainter(*this, painter, size).paint();
}
