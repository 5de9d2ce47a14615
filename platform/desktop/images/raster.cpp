#include "platform/desktop/images/raster.h"

#include "platform/desktop/filters/parts.h"
#include "platform/desktop/graphics/bitmap.h"
#include "platform/desktop/system_log.h"

namespace {

constexpr int leastRowsForAThread = 64;

QImage noRaster()
{
    systemLog("Error: CreateBitmapContextRGBAWithImage Failed creating valid RGBA Bitmap context");
    return {};
}

// A filter may push a colour beyond its alpha, which no premultiplied pixel can hold.
Pixel quantized(Rgba pixel)
{
    const uint8_t alpha = sampleOf(pixel.a);
    const auto sample = [&](float component) { return std::min(sampleOf(component), alpha); };
    return {sample(pixel.r), sample(pixel.g), sample(pixel.b), alpha};
}

// In blocks, because floats take four times the raster's memory at every step of the recipe; the blocks are
// shared out among the cores as far as memory allows. The rows are found first: asking the raster for a row
// to write in counts as a change to it, which no two threads may make at once.
void renderInto(QImage& raster, const CIImage& source)
{
    const PixelArea whole = source.area();
    const std::vector<PixelArea> blocks = blocksOf(whole);
    std::vector<Pixel*> rows(size_t(whole.height()));
    for (int y = 0; y < whole.height(); ++y)
        rows[size_t(y)] = rowOf(raster, y);
    renderBlocks(blocks, [&](PixelArea block) {
        const Tile tile = source.render(block);
        for (int y = block.bottom; y < block.top; ++y) {
            const std::span row(&tile.at(block.left, y), block.width());
            std::ranges::transform(row, rows[size_t(whole.top - 1 - y)] + (block.left - whole.left),
                                   quantized);
        }
    });
}

} // namespace

QImage CreateBitmapContextRGBA(int width, int height)
{
    QImage raster = Bitmap::isPossibleSize(width, height) ? QImage(width, height, rasterFormat) : QImage();
    if (raster.isNull())
        return noRaster();
    raster.fill(0);
    return raster;
}

QImage BitmapContextRGBAWithImage(const QImage& source)
{
    if (source.isNull()) {
        systemLog("Error: invalid image supplied as input to the bitmap context");
        return {};
    }
    if (!Bitmap::isPossibleSize(source.width(), source.height()))
        return noRaster();
    QImage raster = source.convertToFormat(rasterFormat);
    raster.setDevicePixelRatio(1);
    return raster.isNull() ? noRaster() : raster;
}

QImage BitmapContextRGBAWithImage(const CIImage& source)
try {
    QImage raster = CreateBitmapContextRGBA(source.area().width(), source.area().height());
    if (!raster.isNull())
        renderInto(raster, source);
    return raster;
} catch (const std::bad_alloc&) {
    return noRaster();
}

CIImage ciImageOfRaster(const QImage& raster)
{
    return CIImage({0, 0, raster.width(), raster.height()}, [raster](PixelArea area) {
        Tile tile(area);
        inParts(area.height(), leastRowsForAThread, [&](int begin, int end) {
            for (int y = area.bottom + begin; y < area.bottom + end; ++y) {
                const std::span row(constRowOf(raster, raster.height() - 1 - y) + area.left, area.width());
                std::ranges::transform(row, &tile.at(area.left, y), [](Pixel pixel) {
                    return Rgba{pixel.red / 255.0f, pixel.green / 255.0f, pixel.blue / 255.0f,
                                pixel.alpha / 255.0f};
                });
            }
        });
        return tile;
    });
}
