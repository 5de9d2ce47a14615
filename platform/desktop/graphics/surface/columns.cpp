/*
 * Paints columns by computing their pixels into an image, one pixel wide for each column, and
 * drawing that image once. The rows are first narrowed to what is both covered and visible, which
 * bounds the image's size. A table then turns each pixel's vertical coverage into its colour.
 */
#include "platform/desktop/graphics/surface/columns.h"

#include "platform/desktop/graphics/qt_conversions.h"

#include <QImage>
#include <cmath>

namespace {

constexpr int fullCoverage = 255;
constexpr float mostRows = 1 << 13; // more than any screen is high

// The whole rows that hold all that shows of the columns.
Column rowsOf(std::span<const Column> columns, QZRect visible)
{
    // Starts inside out, so that the min and max below move it out to the columns.
    Column all{visible.bottom(), visible.y};
    for (const Column& column : columns) {
        if (column.top < column.bottom)
            all = {std::min(all.top, column.top), std::max(all.bottom, column.bottom)};
    }
    const float top = std::floor(std::max(all.top, visible.y));
    return {top, std::min({std::ceil(all.bottom), std::ceil(visible.bottom()), top + mostRows})};
}

std::array<QRgb, fullCoverage + 1> pixelsByCoverage(QColor color)
{
    std::array<QRgb, fullCoverage + 1> pixels;
    for (int coverage = 0; coverage <= fullCoverage; ++coverage) {
        const int alpha = color.alpha() * coverage / fullCoverage;
        // Premultiplied, as the picture's format demands; the table saves doing this for each
        // pixel.
        pixels[coverage] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), alpha));
    }
    return pixels;
}

} // namespace

void fillColumns(GraphicsContext& context, float left, std::span<const Column> columns, QZRect visible,
                 QZColor color)
{
    const Column rows = rowsOf(columns, visible);
    const QZSize size{float(columns.size()), rows.bottom - rows.top};
    // Written so that a NaN height returns too.
    if (!(size.height > 0 && size.height <= mostRows))
        return;
    QImage picture(int(size.width), int(size.height), QImage::Format_ARGB32_Premultiplied);
    const auto pixels = pixelsByCoverage(toQt(color));
    for (int row = 0; row < picture.height(); ++row) {
        auto* pixel = reinterpret_cast<QRgb*>(picture.scanLine(row));
        const float y = rows.top + float(row);
        for (const Column& column : columns) {
            // The share of the row from y to y + 1 that the column covers. A column from 2.25 to 5
            // covers 0.75 of row 2, entry 191; in row 6 the difference is -1 and counts as 0.
            const float covered = std::min(column.bottom - y, 1.f) - std::max(column.top - y, 0.f);
            *pixel++ = pixels[int(std::max(0.f, covered) * fullCoverage)];
        }
    }

    const GraphicsContext::Scope scope(context);
    // Smoothing would blend neighbouring columns; the scope puts the setting back.
    context.style().smoothImages = false;
    context.drawImage(picture, {left, rows.top, size.width, size.height}, {0, 0, size.width, size.height});
}
