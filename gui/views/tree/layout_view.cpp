/*
 * Lays children out one after another along one axis, with spacing between them. Setting the
 * bounds works out a length per unit of weight, gives children that would pass a limit that limit,
 * and works out a second scale for the others. Adding a child runs the same pass again with
 * unchanged bounds.
 */
#include "gui/views/tree/layout_view.h"

namespace {

// Keeps the division finite when the weights add up to zero.
constexpr double minTotalWeight = 0.01;

} // namespace

void QZLayoutView::add(QZView* child)
{
    QZContainerView::add(child);
    setBounds(mBounds);
    refresh();
}

bool QZLayoutView::isSizedByWeight(const QZView& child) const
{
    return child.getLayout().*mDirection.mode == ResizeMode::stretch;
}

// The limit that the child's share would pass.
std::optional<float> QZLayoutView::limitReached(const QZView& child, float lengthPerWeight) const
{
    if (!isSizedByWeight(child))
        return std::nullopt;
    const Layout& layout = child.getLayout();
    const float share = lengthPerWeight * layout.mWeight;
    // A share that equals a limit does not count as reaching it.
    if (share < layout.*mDirection.minimum)
        return layout.*mDirection.minimum;
    if (share > layout.*mDirection.maximum)
        return layout.*mDirection.maximum;
    return std::nullopt;
}

void QZLayoutView::setBounds(QZRect bounds)
{
    // Comes first, as the lines below read mLayout.bounds.
    QZContainerView::setBounds(bounds);
    const Axis axis = mDirection.axis;

    float weight = 0;
    for (const QZView* child : mChildren)
        weight += child->getLayout().mWeight;
    float freeLength = mLayout.bounds.*axis.length - (float(mChildren.size()) - 1) * mSpacing;
    const auto firstScale =
        float(std::max(freeLength, 0.0f) * (1 / std::max(double(weight), minTotalWeight)));

    // The children that reach a limit drop out, and the others share what is left.
    for (const QZView* child : mChildren) {
        // Three stretching children of weight 1 in a length of 308 with spacing 4 share 300, so
        // the first scale is 100. If one has a maximum of 50, it drops out, and the other two get
        // 250 / 2 = 125 each.
        if (const auto limit = limitReached(*child, firstScale)) {
            freeLength -= *limit;
            weight -= child->getLayout().mWeight;
        }
    }
    // No weight is left when every child has reached a limit, and the scale is then not needed.
    const float scale = weight > 0 ? float(freeLength * (1.0 / weight)) : 0;

    QZRect place = mLayout.bounds;
    for (QZView* child : mChildren) {
        // Tests against the first scale again, so that the children given their limit here are the
        // same ones that dropped out above.
        place.*axis.length =
            isSizedByWeight(*child)
                ? limitReached(*child, firstScale).value_or(scale * child->getLayout().mWeight)
                : child->getBounds().*axis.length;
        // Across the layout's direction, the child gets the layout's full extent.
        child->setBounds(place);
        place.*axis.start += place.*axis.length + mSpacing;
    }
}

// The container's own names are not those of a layout.
int QZLayoutView::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZLayoutView> setters[] = {
        {"spacing", storeAndRefresh<&QZLayoutView::mSpacing>},
        {"bounds", callMember<&QZLayoutView::changeBounds>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZView::setProperty(name, value);
}

int QZLayoutView::getProperty(std::string_view name, PropertyValue target)
{
    return name == "spacing" ? target.answer(mSpacing) : QZView::getProperty(name, target);
}
