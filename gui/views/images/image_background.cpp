/*
 * Paints an image behind a view. An Array from the language becomes a painter that holds the
 * image, a source rectangle, a tile mode and an opacity. At each draw the tile mode is looked up
 * as a pair of placings, one for each axis. The destination begins at the view's corner with the
 * source's size, is moved or lengthened along each axis, and is then filled by tiling or by a
 * single drawing.
 */
#include "gui/views/images/image_background.h"

#include "foundation/numbers/numeric.h"
#include "gui/views/images/image_object.h"
#include "gui/views/slot_conversions.h"

namespace {

// Where the image lies along one axis of the view.
enum class Placing { start, middle, end, repeat, stretch, fit };

struct TileMode {
    Placing across, down;
};

// A number outside the table gives entry 0, at the start of both axes. That holds for negative
// numbers too, since the cast turns them into huge ones. Mode 6, for example, is {end, repeat}: a
// column of tiles at the far end of the horizontal axis.
TileMode tileModeNumbered(int number)
{
    using enum Placing;
    // clang-format off
    constexpr TileMode modes[] = {
        {start, start},
        {start, start},     {repeat, start},  {end, start},
        {start, repeat},    {repeat, repeat}, {end, repeat},
        {start, end},       {repeat, end},    {end, end},
        {stretch, stretch}, {fit, fit},
        {middle, start},    {middle, end},    {start, middle}, {end, middle}, {middle, middle},
    };
    // clang-format on
    return modes[size_t(number) < std::size(modes) ? number : 0];
}

// Changes one axis only, and expects the destination to begin where `outer` does, as `end` just
// adds the spare room. With `start` and `fit` nothing changes.
void place(QZRect& destination, QZRect outer, Axis axis, Placing placing)
{
    // Negative when the image is larger than the view. An image 140 long in a view that starts at
    // 10 and is 100 long has a room of -40, so `middle` starts it at -10 and it overhangs by 20 at
    // both ends.
    const float room = outer.*axis.length - destination.*axis.length;
    if (placing == Placing::middle)
        destination.*axis.start = float(outer.*axis.start + 0.5 * room);
    else if (placing == Placing::end)
        destination.*axis.start += room;
    else if (placing == Placing::repeat || placing == Placing::stretch)
        destination.*axis.length = outer.*axis.length;
}

} // namespace

// Tries the full width first, and goes by the height if that is too tall. A square image in 200 by
// 100 would be 200 by 200, so it becomes 100 by 100, with x moved by 50.
QZRect ScaleRectInRect(QZRect outer, QZSize size)
{
    const float aspect = size.width / size.height;
    QZRect fitted{0, 0, outer.width, outer.width / aspect};
    if (fitted.height > outer.height)
        fitted = {0, 0, outer.height * aspect, outer.height};
    place(fitted, outer, horizontalAxis, Placing::middle);
    place(fitted, outer, verticalAxis, Placing::middle);
    return fitted;
}

QZImageBackground::QZImageBackground(std::shared_ptr<QZImage> image, QZRect source, int tileMode,
                                     float fraction)
    : mImage(std::move(image)), mSrcRect(source), mTileMode(tileMode), mFraction(fraction)
{
    const QZSize size = mImage->size();
    mSrcRect.x = qz_clip(source.x, 0, size.width);
    // Counts from the clipped x: in an image 100 wide, a source at x 80 with width 50 keeps 20.
    mSrcRect.width = std::min(source.width, size.width - mSrcRect.x);
    mSrcRect.height = std::min(source.height, size.height - mSrcRect.y);
}

void QZImageBackground::drawSelf(GraphicsContext& context, QZRect rect) const
{
    const auto [across, down] = tileModeNumbered(mTileMode);
    QZRect destination{rect.x, rect.y, mSrcRect.width, mSrcRect.height};
    // The table has `fit` only for both axes together, so testing one is enough, and `place` then
    // leaves the result alone.
    if (across == Placing::fit)
        destination = ScaleRectInRect(rect, mSrcRect.size());
    place(destination, rect, horizontalAxis, across);
    place(destination, rect, verticalAxis, down);

    // An image larger than the view would otherwise be drawn beyond its edges.
    context.clipToRect(rect);
    // An axis that does not repeat keeps the source's length, so tiling then gives one row or
    // column.
    if (across == Placing::repeat || down == Placing::repeat)
        mImage->tileInQZRect(context, destination, mSrcRect, mFraction);
    else
        mImage->drawInQZRect(context, destination, mSrcRect, CompositingOperation::sourceOver, mFraction);
}

// The painter is assigned only after every element has been read, so a failure leaves the old
// background in place. Elements after the fourth are ignored.
int slotBackgroundImageVal(kroslot slot, std::unique_ptr<DrawBackground>* painter)
{
    enum Element { imageElement, modeElement, fractionElement, sourceElement, numElements };
    const KroObject* array = Argument(slot).asArray();
    if (!array || array->size < numElements)
        return primWrongType;
    const kroslot* elements = array->slots();
    if (nameOf(classOfSlot(elements[imageElement])) != std::string_view("QZImage"))
        return primOk;

    const std::shared_ptr<QZImage> image = nativeImageOf(elements[imageElement]);
    int mode = 0;
    float fraction = 0;
    if (!image || slotVal(elements[modeElement], &mode) || slotVal(elements[fractionElement], &fraction))
        return primWrongType;
    QZRect source;
    // Needs the native image, whose size stands in for a nil rectangle.
    if (int failure = slotGetSourceRect(elements[sourceElement], *image, &source))
        return failure;
    *painter = std::make_unique<QZImageBackground>(image, source, mode, fraction);
    return primOk;
}
