// Reading and writing an image's pixels, one by one and in bulk.
#include "gui/views/slot_conversions.h"
#include "gui/windows/images/image_primitives.h"
#include "lang/runtime/post/post.h"
#include "platform/desktop/system_log.h"

namespace {

// The coordinates are the last two arguments. Touching a pixel makes the bitmap the primary representation.
template <auto transfer>
int transferPixel(PrimitiveCall& call, QZImage& image, int32_t& packed)
{
    PixelRect pixel{.width = 1, .height = 1};
    // Counted from the end because the setters have a value in front: with a count of 4 these are
    // arguments 2 and 3, and for the getters, with 3, arguments 1 and 2.
    if (int failure = call.readFrom(call.count() - 2, pixel.x, pixel.y))
        return failure;
    // Checked before the representation changes, so coordinates outside the image leave it as it
    // was.
    if (!pixel.liesWithin(image.width(), image.height()))
        return primIndexOutOfRange;
    image.setAccelerated(false);
    // `transfer` sets the direction: updatePixels takes the pixel from `packed`, and loadPixels
    // puts it there.
    return (image.*transfer)(pixel, &packed) ? primOk : primFailed;
}

int prSetPixelAt(PrimitiveCall& call, QZImage& image)
{
    int32_t packed = 0;
    // The value is the first argument. It is read before the coordinates, so a bad value is
    // reported first.
    if (int failure = call.read(packed))
        return failure;
    return transferPixel<&QZImage::updatePixels>(call, image, packed);
}

int prGetPixelAt(PrimitiveCall& call, QZImage& image)
{
    int32_t packed = 0;
    // On success `packed` holds the pixel; the 0 before it is never answered.
    if (int failure = transferPixel<&QZImage::loadPixels>(call, image, packed))
        return failure;
    return call.answer(packed);
}

int prSetColorAt(PrimitiveCall& call, QZImage& image)
{
    QZColor color;
    if (int failure = slotColorVal(call.arg(1), &color))
        return failure;
    // From here on the same path as prSetPixelAt, with the colour packed into one pixel.
    int32_t packed = packColor(color);
    return transferPixel<&QZImage::updatePixels>(call, image, packed);
}

int prGetColorAt(PrimitiveCall& call, QZImage& image)
{
    int32_t packed = 0;
    if (int failure = transferPixel<&QZImage::loadPixels>(call, image, packed))
        return failure;
    // The reverse of prSetColorAt: the packed pixel is spread into a new Color object.
    return call.answer(newKroColor(call.globals(), unpackColor(packed)));
}

// The part of an Int32Array that a bulk transfer may use. The array is the first argument and the index of
// its first pixel the last.
struct PixelArray {
    KroObject* object = nullptr;
    int start = 0;

    int read(const PrimitiveCall& call)
    {
        object = call.arg(1).asObject();
        // The class must match exactly, since the data is later used as plain int32_t values.
        if (!object || object->classptr != class_int32array) {
            systemLog("prQZImage_loadPixels array argument is not a KroInt32Array !");
            return primFailed;
        }
        // The last argument is number 3 for loading and for updating in a rectangle, but 2 for
        // updating the whole image.
        if (int failure = call.readFrom(call.count() - 1, start))
            return failure;
        return start < 0 ? primIndexOutOfRange : primOk;
    }

    // Counts in pixels, and in 64 bits so that the subtraction cannot overflow. An array of 100
    // with a start of 40 has 60 left, enough for 6 by 10 but not for 8 by 8. A start beyond the
    // end gives a negative number, which holds nothing.
    bool holds(PixelRect rect) const { return int64_t(object->size) - start >= rect.count(); }
    // To be used only after `holds` has agreed, as nothing is checked here.
    int32_t* pixels() const { return object->data<int32_t>() + start; }
};

// The smallest rectangle of whole pixels that contains the Rect.
int slotGetPixelRect(kroslot slot, PixelRect* pixels)
{
    QZRect rect;
    if (int failure = slotGetQZRect(slot, &rect))
        return failure;
    // A Rect from x 1.5 with width 2 ends at 3.5, so it touches the pixels from 1 up to 4 and
    // becomes 3 wide. An empty area becomes a zero rectangle at the origin.
    const PixelArea area = PixelArea::enclosing(rect);
    *pixels = area.isEmpty() ? PixelRect{} : PixelRect{area.left, area.bottom, area.width(), area.height()};
    return primOk;
}

int prLoadPixels(PrimitiveCall& call, QZImage& image)
{
    PixelArray array;
    // The whole image, unless argument 2 gives a rectangle.
    PixelRect rect{0, 0, image.width(), image.height()};
    if (int failure = array.read(call))
        return failure;
    if (int failure = call.arg(2).isNil() ? primOk : slotGetPixelRect(call.arg(2), &rect))
        return failure;
    // Every check comes before the transfer, so a refused call has written nothing to the array.
    if (!rect.liesWithin(image.width(), image.height()))
        return primIndexOutOfRange;
    if (!array.holds(rect)) {
        post("Error: pixel array is not of good size ! should be %i bytes long\n", int(rect.count()));
        return primIndexOutOfRange;
    }
    // The array is what gets written here. updatePixels only reads it, and so has no such check.
    if (array.object->isImmutable())
        return primImmutable;
    // Also refused while the pen draws into the image.
    return !image.isFocused() && image.loadPixels(rect, array.pixels()) ? primOk : primFailed;
}

// `noBitmap` is the code for a picture whose bitmap cannot be made.
int updatePixels(PrimitiveCall& call, QZImage& image, PixelRect rect, int noBitmap)
{
    PixelArray array;
    if (int failure = array.read(call))
        return failure;
    if (!rect.liesWithin(image.width(), image.height()))
        return primIndexOutOfRange;
    // The start index counts too: the array must hold all the pixels of the rectangle from there
    // on.
    if (!array.holds(rect)) {
        post("Error: pixel array is not of good size ! should be %i bytes long from index: %i\n",
             int(rect.count()), array.start);
        return primIndexOutOfRange;
    }
    // Pixels must not be replaced while the pen draws into the same image.
    if (image.isFocused())
        return primFailed;
    if (!image.updatePixels(rect, array.pixels())) {
        systemLog("prQZImage_updatePixels failed retrieving valid NSBitmapImageRep...");
        return noBitmap;
    }
    return primOk;
}

int prUpdatePixels(PrimitiveCall& call, QZImage& image)
{
    return updatePixels(call, image, {0, 0, image.width(), image.height()}, primFailed);
}

int prUpdatePixelsInRect(PrimitiveCall& call, QZImage& image)
{
    PixelRect rect;
    if (int failure = slotGetPixelRect(call.arg(2), &rect))
        return failure;
    // Origin and size are limited separately: in an image 10 wide, x -2 with width 5 becomes x 0,
    // still 5 wide. A rectangle that even so reaches past the edge, such as x 8 with width 5, is
    // refused in updatePixels.
    return updatePixels(call, image,
                        {std::max(rect.x, 0), std::max(rect.y, 0), std::min(rect.width, image.width()),
                         std::min(rect.height, image.height())},
                        primIndexOutOfRange);
}

// A negative start index is refused even when there is no image to write to.
template <ImageHandler handler>
int unlessArrayIsNil(PrimitiveCall& call)
{
    int start = 0;
    // A nil array is no error: the call succeeds without looking at the other arguments or at the
    // image.
    if (call.arg(1).isNil())
        return primOk;
    // PixelArray reads the start again later, but only when there is an image. Without this,
    // withImageOrNil would answer nil first and a bad index would go unnoticed.
    if (int failure = call.readFrom(call.count() - 1, start))
        return failure;
    return start < 0 ? primIndexOutOfRange : withImageOrNil<handler>(call);
}

} // namespace

void initImagePixelPrimitives()
{
    // The numbers count the receiver, and transferPixel and PixelArray find their arguments by
    // counting back from them, so a changed number moves those arguments. Loading is not wrapped
    // in unlessArrayIsNil: there a nil array fails, as there is nowhere to put the pixels.
    definePrimitives({
        {"_QZImage_setPixelAt", onMainThread<withImage<prSetPixelAt>>, 4},
        {"_QZImage_getPixelAt", onMainThread<withImage<prGetPixelAt>>, 3},
        {"_QZImage_setColorAt", onMainThread<withImage<prSetColorAt>>, 4},
        {"_QZImage_getColorAt", onMainThread<withImage<prGetColorAt>>, 3},
        {"_QZImage_loadPixels", onMainThread<withImageOrNil<prLoadPixels>>, 4},
        {"_QZImage_updatePixels", onMainThread<unlessArrayIsNil<prUpdatePixels>>, 3},
        {"_QZImage_updatePixelsInRect", onMainThread<unlessArrayIsNil<prUpdatePixelsInRect>>, 4},
    });
}
