// The picture behind the language's QZImage. It has two representations: the bitmap, for pixels, the pen,
// drawing and files, and the CIImage, for filters and kernels. Changing one drops the other, which is rebuilt
// when it is next needed, so at least one is always there and neither is ever out of date.
//
// Filters may run on any thread while a view draws the image, so every operation takes the image's mutex.
// Drawing and the focus belong to the main thread.
#pragma once

#include "platform/desktop/filters/filter.h"
#include "platform/desktop/images/pixel.h"

#include <mutex>

// How a drawn image meets what is there already. Any other number is source over.
// clang-format off
enum class CompositingOperation {
    clear, copy, sourceOver, sourceIn, sourceOut, sourceAtop, destinationOver, destinationIn, destinationOut,
    destinationAtop, exclusiveOr, plusDarker, highlight, plusLighter,
};
// clang-format on

// Any other number is smooth.
enum class Interpolation { ofContext, nearest };

class QZImage {
public:
    // Each answers null when the picture is missing, empty or too large.
    static std::shared_ptr<QZImage> initWithSize(QZSize size, bool accelerated);
    // Throws ImageFileError instead, with what went wrong.
    static std::shared_ptr<QZImage> initWithContentsOfURL(std::string_view url);
    static std::shared_ptr<QZImage> initWithNSImage(const QImage& picture);
    static std::shared_ptr<QZImage> initWithCIImage(const CIImage& picture);
    ~QZImage();

    QZRect extent() const;
    QZSize size() const { return extent().size(); }
    int width() const { return int(size().width); }
    int height() const { return int(size().height); }

    // The picture as it is now. The QImage is null if it is too large to render.
    QImage nsimage();
    CIImage ciimage();

    // An accelerated image is one whose CIImage is the primary representation.
    bool isAccelerated() const;
    void setAccelerated(bool accelerated);
    void syncRepresentations();

    // Without scaling, the lower left corner stays. False for an impossible size, and while focused.
    bool setSize(QZSize size);
    bool scalesWhenResized() const { return mScales; }
    void setScalesWhenResized(bool scales) { mScales = scales; }
    Interpolation imageInterpolation() const { return mInterpolation; }
    void setImageInterpolation(Interpolation interpolation) { mInterpolation = interpolation; }

    // Row by row, packed as `Pixel` does it. False unless the rectangle lies inside the picture.
    bool loadPixels(PixelRect rect, int32_t* pixels);
    bool updatePixels(PixelRect rect, const int32_t* pixels);
    // Every pixel the same. False while focused.
    bool fill(int32_t pixel);

    // These fail without an output that an image can hold; those that work in place, also while focused.
    bool applyFilter(Filter& filter);
    std::shared_ptr<QZImage> imageFilteredWith(Filter& filter);
    bool replaceCIImage(const CIImage& picture);

    // In between, the current graphics context draws into the bitmap. `abandon` must unlock; it is called
    // when the drawing callback that locked the focus returns without doing so.
    bool lockFocus(std::function<void()> abandon);
    void unlockFocus();
    bool isFocused() const;

    // `source` is a rectangle of the picture's pixels. Tiles are always laid over what is there.
    void drawInQZRect(GraphicsContext& context, QZRect destination, QZRect source,
                      CompositingOperation operation, float fraction);
    void tileInQZRect(GraphicsContext& context, QZRect destination, QZRect source, float fraction);

private:
    QZImage();
    static std::shared_ptr<QZImage> withBitmap(QImage bitmap);
    bool syncBitmap();
    void syncCIImage();
    std::optional<CIImage> outputOf(Filter& filter);
    void applyInterpolation(GraphicsContext& context) const;

    mutable std::recursive_mutex mMutex;
    const std::unique_ptr<QImage> mBitmap; // a null image while stale
    std::optional<CIImage> mCIImage;
    std::unique_ptr<GraphicsContext> mFocus;
    Interpolation mInterpolation = Interpolation::ofContext;
    bool mAccelerated = false;
    bool mScales = false;
};
