/*
 * Draws rows of text, selects one by mouse or property, and scrolls them. Sizes are not stored:
 * `measure` works them out afresh from the font, the items and the bounds, and drawing and mouse
 * handling both start from its answer. `mScroll` is the state they share, and it may be out of
 * range after a change until `clipScroll` corrects it.
 */
#include "gui/views/controls/choices/list_view.h"

#include "foundation/numbers/numeric.h"
#include "gui/views/controls/property_values.h"
#include "gui/views/drawing/text.h"

namespace {

constexpr size_t longestItem = 1022;
constexpr float rowSpacing = 3;
constexpr float topMargin = 2, leftMargin = 4, rightMargin = 2;
constexpr float scrollBarWidth = 16;

} // namespace

// With a height of 104 and ten rows of 16, the rows take 160, so `maxScroll` is 56. The visible
// share is 0.65, and the trough of 100 splits into a thumb of 65 and a travel of 35. Without items
// the share is a division by zero, but `maxScroll` is then 0, and the thumb's numbers matter only
// with a scroll bar.
QZListView::Metrics QZListView::measure() const
{
    const float rowHeight = stringSize("XWYjpgy", mFont).height + rowSpacing;
    const float height = getDrawBounds().height, wholeHeight = rowHeight * float(mItems.size());
    const float trough = height - 2 * topMargin, visibleShare = height / wholeHeight;
    return {rowHeight, std::max(0.f, wholeHeight - height), trough * visibleShare,
            trough * (1 - visibleShare)};
}

void QZListView::draw(GraphicsContext& context, QZRect damage)
{
    QZView::draw(context, damage);
    drawSunkenFrame(context, getDrawBounds());
    const Metrics metrics = measure();
    // The items, the font or the bounds may have changed since the last scroll, so the offset is
    // clipped before anything is placed by it.
    mScroll = metrics.clipScroll(mScroll);
    if (metrics.hasScrollBar())
        drawScrollBar(context, metrics);
    drawRows(context, metrics);
}

void QZListView::drawScrollBar(GraphicsContext& context, const Metrics& metrics)
{
    const QZRect field = insetRect(getDrawBounds(), frameBevel);
    const float width = scrollBarWidth - frameBevel;
    const QZRect trough{field.right() - width, field.y, width, field.height};
    drawSunkenFrame(context, trough);

    // The two insets by `frameBevel` add up to `topMargin`, which `measure` takes off both ends of
    // the trough. The thumb's length and travel fit only while these constants agree.
    QZRect thumb = insetRect(trough, frameBevel);
    thumb.y += metrics.thumbTravel * (mScroll / metrics.maxScroll);
    thumb.height = metrics.thumbLength;
    drawRaisedFrame(context, thumb, thumbBevel);
}

void QZListView::drawRows(GraphicsContext& context, const Metrics& metrics)
{
    const QZRect bounds = getDrawBounds();
    context.clipToRect({bounds.x, bounds.y + frameBevel, bounds.width, bounds.height - 2 * frameBevel});
    const float width =
        bounds.width - leftMargin - rightMargin - (metrics.hasScrollBar() ? scrollBarWidth : 0);

    // Rows scrolled out above are skipped. At scroll 40 with rows of 16, 38 / 16 gives row 2,
    // which starts 6 above the top edge and is cut by the clip.
    const auto first = size_t(std::max(0, toInt32((mScroll - topMargin) / metrics.rowHeight)));
    for (size_t row = first; row < mItems.size(); ++row) {
        const QZRect rect{bounds.x + leftMargin,
                          bounds.y + topMargin - mScroll + float(row) * metrics.rowHeight, width,
                          metrics.rowHeight};
        // Written as a negation, the test also ends the loop when a coordinate is NaN.
        if (!(rect.y < bounds.bottom()))
            break;
        const bool isSelected = int(row) == mValue;
        if (row < mItemColors.size())
            context.fillRect(rect, mItemColors[row]);
        // The highlight goes over the row's own colour, so it must be filled second.
        if (isSelected)
            context.fillRect(rect, mHiliteColor);
        stringDrawInRectAlign(context, mItems[row], rect, mFont,
                              isSelected ? mSelectedStringColor : mStringColor,
                              {.horizontal = mAlignment, .vertical = -1});
    }
}

bool QZListView::setValue(int index, bool send)
{
    const bool differs = index != mValue;
    const int count = int(mItems.size());
    // With five rows, -1 becomes 4 and 5 becomes 0. Without rows, -1 stays -1, which names no row.
    if (choose(index < 0 ? count - 1 : index < count ? index : 0, mItems.size())) {
        scrollToValue();
        if (send)
            sendMessage("doAction");
    }
    return differs;
}

// Changes the offset only if the row is not wholly in view. Row 1 of height 16 at scroll 40 would
// show at -22, so the scroll becomes 16 and the row shows at `topMargin`.
void QZListView::scrollToValue()
{
    const float rowHeight = measure().rowHeight, height = getDrawBounds().height;
    const float rowStart = float(mValue) * rowHeight, shownAt = topMargin - mScroll + rowStart;
    if (shownAt < 0)
        mScroll = rowStart;
    else if (shownAt + rowHeight > height)
        mScroll = rowStart + rowHeight - height;
}

void QZListView::mouseBeginTrack(const MouseEvent& event)
{
    const Metrics metrics = measure();
    mAnchor = event.where;
    // The offset is clipped before the row is worked out, so that the row found is the one drawn
    // there. At a local y of 30, scroll 40 and rows of 16, 68 / 16 gives row 4.
    mAnchorScroll = mScroll = metrics.clipScroll(mScroll);
    mScrolling = metrics.hasScrollBar() && event.where.x >= getDrawBounds().right() - scrollBarWidth;
    if (!mScrolling)
        setValue(toInt32((toLocal(event.where).y - topMargin + mScroll) / metrics.rowHeight), true);
}

void QZListView::mouseTrack(const MouseEvent& event)
{
    if (event.hasCommand()) {
        beginDrag(event.where);
    } else if (mScrolling) {
        const Metrics metrics = measure();
        const float moved = event.where.y - mAnchor.y;
        // The offset is reckoned from the press and not from the last event, so clipping at an end
        // loses nothing when the mouse comes back. With a `maxScroll` of 56 and a travel of 35, 7
        // pixels of mouse scroll the rows by 11.2.
        mScroll = metrics.clipScroll(mAnchorScroll + moved * metrics.maxScroll / metrics.thumbTravel);
        refresh();
    }
}

int QZListView::setItems(PropertyValue value)
{
    // This comes before the reading because `readTexts` may fail after it has already replaced
    // some of the items.
    refresh();
    if (!value.isNil())
        return readTexts(value, longestItem, mItems);
    mItems.clear();
    return primOk;
}

int QZListView::setItemColors(PropertyValue value)
{
    const auto colors = elementsOf(value);
    if (!colors && !value.isNil())
        return primWrongType;
    refresh();
    mItemColors.clear();
    // Nil gives an empty span, which just clears the colours. A bad element ends the loop, and the
    // colours before it stay.
    for (const Argument element : colors.value_or(std::span<kroslot>())) {
        QZColor color;
        if (int failure = readValue(element, color))
            return failure;
        mItemColors.push_back(color);
    }
    return primOk;
}

int QZListView::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZListView> setters[] = {
        {"items", callMember<&QZListView::setItems>},
        {"itemColors", callMember<&QZListView::setItemColors>},
        {"font", readAndRefresh<&QZListView::mFont>},
        {"stringColor", readAndRefresh<&QZListView::mStringColor>},
        {"selectedStringColor", readAndRefresh<&QZListView::mSelectedStringColor>},
        {"hiliteColor", readAndRefresh<&QZListView::mHiliteColor>},
        {"align", alignAndRefresh<&QZListView::mAlignment>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZChoice::setProperty(name, value);
}

int QZListView::getProperty(std::string_view name, PropertyValue target)
{
    if (name == "itemColors")
        return fillColors(target, mItemColors);
    return name == "stringColor" ? target.answer(mStringColor) : QZChoice::getProperty(name, target);
}
