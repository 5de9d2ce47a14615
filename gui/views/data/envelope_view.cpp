// The envelope view's drawing, selection and mouse.
#include "gui/views/data/envelope_view.h"

#include "foundation/numbers/numeric.h"
#include "gui/views/data/grid_lines.h"
#include "gui/views/drawing/text.h"

#include <numeric>

QZRect QZEnvelopeView::rectOf(const QZEnvObject& node) const
{
    return thumbRectAt(getDrawBounds(), node.mSize, node.mX, node.mY);
}

QZPoint QZEnvelopeView::centerOf(const QZEnvObject& node) const
{
    const QZRect rect = rectOf(node);
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

void QZEnvelopeView::draw(GraphicsContext& context, QZRect damage)
{
    context.clipToRect(getDrawBounds());
    QZView::draw(context, damage);
    drawSunkenFrame(context, getDrawBounds());
    if (mShowGrid)
        drawGrid(context, damage);
    if (mDrawLines)
        drawLines(context);
    if (mDrawRects) {
        // The last index lies on top, which is why selectAt searches from the back.
        for (const int index : mDrawOrder)
            drawNode(context, mNodes[index]);
    }
}

void QZEnvelopeView::drawGrid(GraphicsContext& context, QZRect damage)
{
    const QZRect bounds = getDrawBounds();
    for (const auto& [axis, share] :
         {std::pair(horizontalAxis, mGridStepX), std::pair(verticalAxis, mGridStepY)}) {
        const double step = bounds.*axis.length * share;
        drawGridLines(context, bounds, damage, axis, bounds.*axis.start + frameBevel + step, step,
                      mGridColor);
    }
}

void QZEnvelopeView::drawLines(GraphicsContext& context)
{
    // Uses the shape of the far end, which in an envelope is the earlier node. Before node 0 that
    // end is null, and no line is added.
    const auto join = [&](const QZEnvObject& from, const QZEnvObject* to) {
        if (to) {
            addEnvelopeSegment(context, {centerOf(from), from.mX, from.mY}, {centerOf(*to), to->mX, to->mY},
                               to->mShape, to->mCurve);
        }
    };
    for (int index = 0; index < std::ssize(mNodes); ++index) {
        if (mIsEnvelope) {
            join(mNodes[index], nodeAt(index - 1));
        } else {
            for (const double other : mNodes[index].mConnections)
                join(mNodes[index], nodeAt(toInt32(std::floor(other))));
        }
    }
    context.style().strokeColor = mStrokeColor;
    context.drawPath(PathMode::stroke);
}

void QZEnvelopeView::drawNode(GraphicsContext& context, const QZEnvObject& node)
{
    const QZRect rect = rectOf(node);
    context.fillRect(rect, node.mColor);
    if (rect.width > 1 || rect.height > 1)
        strokeRect(context, rect, 1, mStrokeColor);
    if (!node.mString.empty())
        stringDrawCenteredInRect(context, node.mString, rect, standardViewFont, mStrokeColor);
}

// A negative index gives all nodes and one past the end an empty span, so callers can loop without
// a test. The span points into mNodes and is void once resizeNodes changes the count.
std::span<QZEnvObject> QZEnvelopeView::nodesAt(int index)
{
    if (index < 0)
        return mNodes;
    return {nodeAt(index), nodeAt(index) ? 1u : 0u};
}

void QZEnvelopeView::resizeNodes(size_t count)
{
    if (count == mNodes.size())
        return;
    QZEnvObject fresh;
    fresh.mSize = mThumbSize;
    fresh.mColor = fresh.mFillColor = mFillColor;
    mNodes.resize(count, fresh);
    mDrawOrder.resize(count);
    // Back to index order, since the old order may name nodes that are gone or lack new ones.
    std::iota(mDrawOrder.begin(), mDrawOrder.end(), 0);
    if (!selectedNode())
        mSelectedIndex = -1;
}

// Also makes the result the current x and y. A node that is not editable leaves those alone too.
bool QZEnvelopeView::setNodeValues(QZEnvObject& node, double x, double y)
{
    if (!node.mEditable)
        return false;
    mCurrentX = node.mX = mStep.clipAndSnap(x, node.mX);
    mCurrentY = node.mY = mStep.clipAndSnap(y, node.mY);
    return true;
}

void QZEnvelopeView::moveSelectedNodeTo(QZPoint where)
{
    QZEnvObject* node = selectedNode();
    if (!node)
        return;
    refresh();
    if (setNodeValues(*node, valueAcross(getDrawBounds(), node->mSize.width, where),
                      valueUpwards(getDrawBounds(), node->mSize.height, where)))
        sendMessage("doAction");
}

// Does not deselect the old node, so a fixed selection can have several marked nodes, of which
// mSelectedIndex names the latest.
void QZEnvelopeView::select(int index)
{
    mSelectedIndex = index;
    mNodes[index].mSelected = true;
    mNodes[index].mColor = mSelectionColor;
}

void QZEnvelopeView::deselect(QZEnvObject& node)
{
    mSelectedIndex = -1;
    node.mSelected = false;
    node.mColor = node.mFillColor;
    refresh();
}

void QZEnvelopeView::selectAt(QZPoint where, bool fix)
{
    if (selectedNode() && !mFixedSelection)
        deselect(*selectedNode());
    refresh();
    const auto found = std::find_if(mDrawOrder.rbegin(), mDrawOrder.rend(),
                                    [&](int index) { return rectContains(rectOf(mNodes[index]), where); });
    if (found == mDrawOrder.rend())
        return;
    // Hitting a marked node again ends the fixed selection.
    if (QZEnvObject& node = mNodes[*found]; node.mSelected && mFixedSelection) {
        deselect(node);
        mFixedSelection = false;
        return;
    }
    // mLastIndex outlives deselect, so "lastIndex" can be asked for after the release.
    select(mLastIndex = *found);
    mFixedSelection |= fix;
    // Brings the node to the top: with order {0, 1, 2, 3} a hit on 1 gives {0, 2, 3, 1}.
    std::rotate(mDrawOrder.rbegin(), found, found + 1);
}

void QZEnvelopeView::dragNode(QZPoint where)
{
    // Only while nothing is selected, so a drag across other nodes keeps its own.
    if (!mFixedSelection && !selectedNode())
        selectAt(where, false);
    if (!selectedNode())
        return;
    // Taken once a press, so the node does not jump to the pointer. Grabbed at (47, 52) with its
    // center at (50, 50), it keeps an offset of (3, -2).
    if (!mGrabOffset) {
        const QZPoint center = centerOf(*selectedNode());
        mGrabOffset = {center.x - where.x, center.y - where.y};
    }
    moveSelectedNodeTo({where.x + mGrabOffset->x, where.y + mGrabOffset->y});
}

void QZEnvelopeView::mouseDownAction(const MouseEvent& event)
{
    mGrabOffset.reset();
    mouseTrack(event);
    QZView::mouseDownAction(event);
}

void QZEnvelopeView::mouseTrack(const MouseEvent& event)
{
    if (event.hasCommand()) {
        beginDrag(event.where);
    } else if (event.modifiers & shiftModifier) {
        selectAt(event.where, true);
        sendMessage("doAction");
    } else if (event.modifiers & controlModifier) {
        // Stored before the message, so its handler can ask for "absoluteX".
        mAbsoluteX = toInt32(event.where.x);
        selectAt(event.where, false);
        sendMessage("doMetaAction");
    } else {
        dragNode(event.where);
    }
}

void QZEnvelopeView::mouseEndTrack(const MouseEvent& event)
{
    if (selectedNode() && !mFixedSelection)
        deselect(*selectedNode());
    // Moves a node only in a fixed selection, as deselect has just cleared any other.
    moveSelectedNodeTo(event.where);
}
