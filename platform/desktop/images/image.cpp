/*
 * Makes images from sizes, files, bitmaps and filter output, and keeps their two representations
 * in step. Reads go through syncBitmap or syncCIImage, which rebuild what is missing; a write
 * first makes sure of the bitmap, then drops the CIImage. While the focus is locked, a graphics
 * context paints into the bitmap, so operations that would put another picture in its place
 * refuse. Public methods call one another with the mutex held, which works because it is
 * recursive.
 */
#include "platform/desktop/images/image.h"

#include "foundation/numbers/numeric.h"
#include "platform/desktop/file_url.h"
#include "platform/desktop/filters/cropping.h"
#include "platform/desktop/graphics/bitmap.h"
#include "platform/desktop/images/image_file.h"
#include "platform/desktop/images/raster.h"
#include "platform/desktop/system_log.h"

namespace {

bool fitsBitmap(const CIImage& picture)
{
    return Bitmap::isPossibleSize(picture.area().width(), picture.area().height());
}

} // namespace

// Starts with neither representation. Each factory must fill one in before it hands the image out.
QZImage::QZImage() : mBitmap(std::make_unique<QImage>()) {}

QZImage::~QZImage() = default;

std::shared_ptr<QZImage> QZImage::withBitmap(QImage bitmap)
{
    // A failed bitmap arrives here as a null image, so the factories need no check of their own.
    if (bitmap.isNull())
        return nullptr;
    std::shared_ptr<QZImage> image(new QZImage);
    *image->mBitmap = std::move(bitmap);
    return image;
}

std::shared_ptr<QZImage> QZImage::initWithSize(QZSize size, bool accelerated)
{
    const auto image = withBitmap(CreateBitmapContextRGBA(toInt32(size.width), toInt32(size.height)));
    if (image)
        image->setAccelerated(accelerated);
    return image;
}

std::shared_ptr<QZImage> QZImage::initWithContentsOfURL(std::string_view url)
{
    const auto path = pathOfFileURL(url);
    if (!path)
        throw ImageFileError("Only a file can be opened, not " + std::string(url) + ".");
    const QImage picture = readImageFile(*path);
    auto image = initWithNSImage(picture);
    // The file was read by now, so a null image means that the bitmap was impossible in size or
    // that memory ran out.
    if (!image)
        throw ImageFileError(tooLargeImage(*path, picture.width(), picture.height()));
    return image;
}

std::shared_ptr<QZImage> QZImage::initWithNSImage(const QImage& picture)
{
    return withBitmap(BitmapContextRGBAWithImage(picture));
}

std::shared_ptr<QZImage> QZImage::initWithCIImage(const CIImage& picture)
{
    std::shared_ptr<QZImage> image(new QZImage);
    image->mAccelerated = true;
    // The same size check as for a later replacement; a picture that fails it takes the new image
    // with it.
    return image->replaceCIImage(picture) ? image : nullptr;
}

QZRect QZImage::extent() const
{
    const std::lock_guard lock(mMutex);
    // While the bitmap is stale, only the CIImage knows the size. Its extent need not start at the
    // origin, as a bitmap's does.
    if (mCIImage)
        return mCIImage->extent();
    return {0, 0, float(mBitmap->width()), float(mBitmap->height())};
}

bool QZImage::syncBitmap()
{
    // A null bitmap implies a CIImage, so the dereference holds. Rendering can still run out of
    // memory; the bitmap then stays null and the next call tries again.
    if (mBitmap->isNull())
        *mBitmap = BitmapContextRGBAWithImage(*mCIImage);
    return !mBitmap->isNull();
}

// The pen changes a focused bitmap without notice.
void QZImage::syncCIImage()
{
    if (!mCIImage || mFocus)
        mCIImage = ciImageOfRaster(*mBitmap);
}

QImage QZImage::nsimage()
{
    const std::lock_guard lock(mMutex);
    syncBitmap();
    return *mBitmap;
}

CIImage QZImage::ciimage()
{
    const std::lock_guard lock(mMutex);
    syncCIImage();
    return *mCIImage;
}

bool QZImage::isAccelerated() const
{
    const std::lock_guard lock(mMutex);
    return mAccelerated;
}

void QZImage::setAccelerated(bool accelerated)
{
    const std::lock_guard lock(mMutex);
    mAccelerated = accelerated;
}

void QZImage::syncRepresentations()
{
    const std::lock_guard lock(mMutex);
    syncBitmap();
    syncCIImage();
}

bool QZImage::setSize(QZSize newSize)
{
    const std::lock_guard lock(mMutex);
    const int width = toInt32(newSize.width), height = toInt32(newSize.height);
    // Checked before the sizes are compared, so even an unchanged size is refused while focused.
    if (mFocus || !Bitmap::isPossibleSize(width, height))
        return false;
    if (newSize == size())
        return true;
    if (!syncBitmap())
        return false;
    // Rows count from the top, so the copy starts at the height difference to keep the lower left
    // corner. Going from 100 to 60 rows starts at row 40; going to 150 starts at -50, which adds
    // 50 transparent rows on top. The old picture stays until the new one is known to exist.
    QImage resized = BitmapContextRGBAWithImage(
        mScales ? mBitmap->scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                : mBitmap->copy(0, mBitmap->height() - height, width, height));
    if (resized.isNull())
        return false;
    *mBitmap = std::move(resized);
    mCIImage.reset();
    return true;
}

bool QZImage::loadPixels(PixelRect rect, int32_t* pixels)
{
    const std::lock_guard lock(mMutex);
    if (!rect.liesWithin(width(), height()) || !syncBitmap())
        return false;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const std::span row(constRowOf(*mBitmap, y) + rect.x, rect.width);
        // The rows follow one another without gaps, so `pixels` needs room for width times height
        // values.
        pixels = std::ranges::transform(row, pixels, &Pixel::packed).out;
    }
    return true;
}

bool QZImage::updatePixels(PixelRect rect, const int32_t* pixels)
{
    const std::lock_guard lock(mMutex);
    if (!rect.liesWithin(width(), height()) || !syncBitmap())
        return false;
    // Only now, because syncBitmap may have needed the CIImage to render the old pixels around the
    // rectangle.
    mCIImage.reset();
    for (int y = rect.y; y < rect.y + rect.height; ++y, pixels += rect.width)
        std::transform(pixels, pixels + rect.width, rowOf(*mBitmap, y) + rect.x, Pixel::fromPacked);
    return true;
}

bool QZImage::fill(int32_t packed)
{
    const std::lock_guard lock(mMutex);
    if (mFocus)
        return false;
    // Every pixel is about to be overwritten, so a stale bitmap is replaced by a blank one instead
    // of being rendered. Its size still comes from the CIImage, which must therefore be dropped
    // later.
    if (mBitmap->isNull())
        *mBitmap = CreateBitmapContextRGBA(width(), height());
    if (mBitmap->isNull())
        return false;
    mCIImage.reset();
    const Pixel pixel = Pixel::fromPacked(packed);
    for (int y = 0; y < mBitmap->height(); ++y)
        std::fill_n(rowOf(*mBitmap, y), mBitmap->width(), pixel);
    return true;
}

std::optional<CIImage> QZImage::outputOf(Filter& filter)
{
    // The mutex is free again once ciimage() returns, so a slow filter does not keep a view from
    // drawing the image.
    const std::optional<CIImage> output = filter.outputImage(ciimage());
    if (!output)
        systemLog("Failed Appying filter to image !");
    // An unbounded output has no size that a bitmap could take, so it is cropped around this
    // image's extent.
    if (output && output->area().isUnbounded())
        return CropAndCenterCIImage(*output, defaultCropAround(extent()));
    return output;
}

bool QZImage::applyFilter(Filter& filter)
{
    const std::optional<CIImage> output = outputOf(filter);
    return output && replaceCIImage(*output);
}

std::shared_ptr<QZImage> QZImage::imageFilteredWith(Filter& filter)
{
    const std::optional<CIImage> output = outputOf(filter);
    return output ? initWithCIImage(*output) : nullptr;
}

bool QZImage::replaceCIImage(const CIImage& picture)
{
    const std::lock_guard lock(mMutex);
    if (mFocus || !fitsBitmap(picture))
        return false;
    // Nothing is rendered here. Several filters in a row thus need no bitmap in between; the next
    // syncBitmap makes one.
    mCIImage = picture;
    *mBitmap = {};
    return true;
}

bool QZImage::lockFocus(std::function<void()> abandon)
{
    const std::lock_guard lock(mMutex);
    // The bitmap must be up to date before the CIImage goes, as the context draws on top of the
    // picture so far.
    if (mFocus || !syncBitmap()) {
        systemLog("Error: QZImage lockFocus: Failed setting valid NSGraphicsContext");
        return false;
    }
    mCIImage.reset();
    mFocus = std::make_unique<GraphicsContext>(*mBitmap);
    applyInterpolation(*mFocus);
    mFocus->makeCurrent(std::move(abandon));
    return true;
}

void QZImage::unlockFocus()
{
    const std::lock_guard lock(mMutex);
    if (!mFocus)
        return;
    mFocus.reset();
    // A CIImage asked for during the focus may lack the last strokes, and syncCIImage would keep
    // it from now on.
    mCIImage.reset();
}

bool QZImage::isFocused() const
{
    const std::lock_guard lock(mMutex);
    return mFocus != nullptr;
}
