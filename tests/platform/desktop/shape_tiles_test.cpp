/*
 * Paints a shape whole and again as the tiles that tilesOf() cuts from it, and holds the two
 * pictures against each other. Small builders make the outlines, painted() puts a list of paths on
 * a fresh white picture, and largestDifference() reduces two pictures to one number. The tests
 * that paint call test::qtApplication() first; the last one compares paths and needs no picture.
 */
#include "platform/desktop/graphics/shape_tiles.h"
#include "tests/support/qt_application.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr QRect image{0, 0, 300, 200};

// A line that winds back and forth across the image, crossing itself many times.
QPainterPath windingLine()
{
    // There is no moveTo, so the first line runs from (0, 0) to (150, 100). The other points stay
    // within 10 to 290 across and 10 to 190 down.
    QPainterPath line;
    for (int i = 0; i <= 400; ++i)
        line.lineTo(std::sin(i * 0.05) * 140 + 150, std::sin(i * 0.07) * 90 + 100);
    return line;
}

QPainterPath outline(const QPainterPath& line, double width, Qt::PenJoinStyle join, QList<qreal> dashes = {})
{
    // Dash lengths count in pen widths: {3, 2} at width 4 gives dashes of 12 pixels and gaps of 8.
    QPen pen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, join);
    if (!dashes.isEmpty())
        pen.setDashPattern(dashes);
    return QPainterPathStroker(pen).createStroke(line);
}

QPainterPath ovals()
{
    QPainterPath shape;
    // Remainders scatter the ovals the same way on every run: i = 10 gives one at (160, 95), 20
    // wide and 8 high.
    for (int i = 0; i < 60; ++i)
        shape.addEllipse(20 + (i * 37) % 230, 15 + (i * 53) % 150, 10 + i % 40, 8 + (i * 7) % 35);
    return outline(shape, 2.5, Qt::RoundJoin);
}

QPainterPath evenOdd(QPainterPath shape)
{
    shape.setFillRule(Qt::OddEvenFill);
    return shape;
}

// In a colour that shows a pixel painted twice.
QImage painted(const std::vector<QPainterPath>& shapes)
{
    QImage picture(image.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // One coat on white takes red from 255 to about 127 and a second to about 63, so an overlap
    // stands out by some 64.
    for (const QPainterPath& shape : shapes)
        painter.fillPath(shape, QColor(0, 0, 160, 128));
    return picture;
}

// The largest difference of a colour component within `area`, out of 255.
int largestDifference(const QImage& a, const QImage& b, const QRect& area)
{
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Blue, green and red; alpha stays 255 on the opaque white ground.
            for (const int shift : {0, 8, 16})
                largest = std::max(largest, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    }
    return largest;
}

TEST(ShapeTiles, CoverThePixelsOfTheWholeShapeOnce)
{
    test::qtApplication();
    const struct {
        const char* name;
        QPainterPath shape;
    } shapes[] = {
        {"wide line", outline(windingLine(), 3, Qt::SvgMiterJoin)},
        {"round joins", outline(windingLine(), 5, Qt::RoundJoin)},
        {"dashes", outline(windingLine(), 4, Qt::BevelJoin, {3, 2})},
        {"filled line", windingLine()},
        {"even-odd", evenOdd(windingLine())},
        {"ovals", ovals()},
    };
    for (const auto& [name, shape] : shapes) {
        SCOPED_TRACE(name);
        // Without this, a shape returned as its own single tile would match itself and prove
        // nothing.
        ASSERT_TRUE(isWorthTiling(shape));
        const std::vector<QPainterPath> tiles = tilesOf(shape, image);
        EXPECT_GT(tiles.size(), 1u);
        // Cuts and curves made lines move edges by a fraction of a pixel: a pixel painted twice or not
        // at all would differ by 60 or more.
        EXPECT_LE(largestDifference(painted({shape}), painted(tiles), image), 6);
    }
}

TEST(ShapeTiles, LeaveOutWhatCannotBeSeen)
{
    test::qtApplication();
    const QPainterPath shape = outline(windingLine(), 3, Qt::SvgMiterJoin);
    const QRect visible(40, 30, 60, 50);
    const std::vector<QPainterPath> tiles = tilesOf(shape, visible);
    EXPECT_LT(tiles.size(), tilesOf(shape, image).size());
    for (const QPainterPath& tile : tiles)
        EXPECT_TRUE(tile.controlPointRect().intersects(visible));
    // Compared within `visible` alone, since outside it the tiles may lack what the whole shape
    // paints.
    EXPECT_LE(largestDifference(painted({shape}), painted(tiles), visible), 6);
}

TEST(ShapeTiles, ASimpleShapeIsItsOwnTile)
{
    QPainterPath square;
    square.addRect(10, 10, 20, 20);
    EXPECT_FALSE(isWorthTiling(square));
    const std::vector<QPainterPath> tiles = tilesOf(square, image);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0], square);
}

} // namespace
