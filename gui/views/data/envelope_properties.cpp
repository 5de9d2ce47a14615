// The envelope view's properties. Those of its nodes take an Array that begins with a node's index.
#include "foundation/numbers/numeric.h"
#include "gui/views/controls/property_values.h"
#include "gui/views/data/envelope_view.h"

// The answer tells whether any node is editable, not whether one moved, since setNodeValues is
// true for an editable node even when its values stay.
int QZEnvelopeView::setStep(PropertyValue value)
{
    if (!mStep.read(value))
        return primOk;
    bool anyEditable = false;
    // The |= evaluates its right side each time, so the loop does not stop snapping after the
    // first editable node.
    for (QZEnvObject& node : mNodes)
        anyEditable |= setNodeValues(node, node.mX, node.mY);
    if (anyEditable)
        refresh();
    return value.answer(anyEditable);
}

// One body serves three properties, as the pack names the sides to set. With "thumbWidth", {2, 20}
// makes node 2 20 wide and leaves its height; index -1 does so for every node.
template <float QZSize::*... sides>
int QZEnvelopeView::setThumbSides(PropertyValue value)
{
    int index = 0, size = 0;
    if (int failure = readElements(value, index, size))
        return failure;
    ((mThumbSize.*sides = float(size)), ...);
    // The default in mThumbSize has changed already, even if the index is past the end and no node
    // follows.
    for (QZEnvObject& node : nodesAt(index))
        ((node.mSize.*sides = float(size)), ...);
    refresh();
    return primOk;
}

int QZEnvelopeView::setSelectedIndex(PropertyValue value)
{
    int index = 0;
    // Selecting the selected node again ends here with failure still 0, which counts as success.
    if (int failure = value.into(index); failure || index == mSelectedIndex)
        return failure;
    if (selectedNode())
        deselect(*selectedNode());
    // Of 4 nodes, 9 selects the last, and -5 selects none. Without nodes the upper end is -1 too,
    // so the result is -1.
    mSelectedIndex = qz_clip(index, -1, std::ssize(mNodes) - 1);
    if (const QZEnvObject* node = selectedNode()) {
        select(mSelectedIndex);
        // The "x" and "y" properties work on these, so they have to follow the selection.
        mCurrentX = node->mX;
        mCurrentY = node->mY;
        refresh();
    }
    return primOk;
}

// Moves the index alone: colours, selected flags and the current x and y stay, unlike in
// setSelectedIndex. The top is capped at the last node, while a negative number is kept as it is.
int QZEnvelopeView::setIndex(PropertyValue value)
{
    value.read(mSelectedIndex);
    mSelectedIndex = std::min(mSelectedIndex, int(mNodes.size()) - 1);
    return primOk;
}

int QZEnvelopeView::connect(PropertyValue value)
{
    int index = 0;
    kroslot others;
    if (int failure = readElements(value, index, others))
        return failure;
    // One node is needed here, so a negative index, which means all nodes elsewhere, is refused.
    if (!nodeAt(index))
        return primIndexOutOfRange;
    if (!isArrayOfNumbers(others))
        return primWrongType;
    allocSlotDoubleArrayVal(others, &nodeAt(index)->mConnections);
    refresh();
    // Connections are drawn only in graph mode, so making one switches to it.
    return setGraphView(value);
}

int QZEnvelopeView::setGraphView(PropertyValue)
{
    mIsEnvelope = false;
    return primOk;
}

int QZEnvelopeView::setFillColor(PropertyValue value)
{
    int index = 0;
    QZColor color;
    if (int failure = readElements(value, index, color))
        return failure;
    // Tested before anything is stored; a negative index passes and stands for all nodes.
    if (index >= std::ssize(mNodes))
        return primIndexOutOfRange;
    // Also the colour of nodes that resizeNodes adds later, even when the index names one node.
    mFillColor = color;
    // mColor is what drawNode paints, and mFillColor is what deselect goes back to.
    for (QZEnvObject& node : nodesAt(index))
        node.mColor = node.mFillColor = color;
    refresh();
    return primOk;
}

int QZEnvelopeView::setEditable(PropertyValue value)
{
    int index = 0;
    bool editable = false;
    if (int failure = readElements(value, index, editable))
        return failure;
    if (index >= std::ssize(mNodes))
        return primIndexOutOfRange;
    for (QZEnvObject& node : nodesAt(index))
        node.mEditable = editable;
    return primOk;
}

int QZEnvelopeView::setString(PropertyValue value)
{
    int index = 0;
    std::string_view label;
    if (int failure = readElements(value, index, label))
        return failure;
    if (!nodeAt(index))
        return primIndexOutOfRange;
    nodeAt(index)->mString = label;
    refresh();
    return primOk;
}

// It neither snaps nor asks whether the node is editable.
template <double QZEnvelopeView::*current, double QZEnvObject::*coordinate>
int QZEnvelopeView::setCoordinate(PropertyValue value)
{
    // A value that is no number stands for the current coordinate, which is then written to the
    // selected node.
    const double wanted = value.asDouble().value_or(this->*current);
    if (std::isnan(wanted))
        return primOk;
    this->*current = qz_clip(wanted, 0, 1);
    if (QZEnvObject* node = selectedNode()) {
        node->*coordinate = this->*current;
        refresh();
    }
    return primOk;
}

template <double QZEnvelopeView::*current>
int QZEnvelopeView::getCoordinate(PropertyValue target)
{
    return selectedNode() ? target.answer(this->*current) : target.answer(o_nil);
}

int QZEnvelopeView::setValues(PropertyValue value)
{
    kroslot xArray, yArray;
    // All checks come first, because the code below dereferences elementsOf and asDouble without
    // asking.
    if (readElements(value, xArray, yArray) || !isArrayOfNumbers(xArray) || !isArrayOfNumbers(yArray))
        return primWrongType;
    const std::span<kroslot> xs = *elementsOf(xArray), ys = *elementsOf(yArray);
    // Spare ys are ignored: 3 xs with 5 ys make 3 nodes.
    if (ys.size() < xs.size())
        return primWrongType;
    resizeNodes(xs.size());
    for (size_t i = 0; i < xs.size(); ++i)
        setNodeValues(mNodes[i], *Argument(xs[i]).asDouble(), *Argument(ys[i]).asDouble());
    refresh();
    return primOk;
}

int QZEnvelopeView::getValues(PropertyValue target)
{
    kroslot xArray, yArray;
    // The values go into the caller's two arrays, and both are tested before the first store.
    if (readElements(target, xArray, yArray) || checkWritable(xArray) || checkWritable(yArray))
        return primWrongType;
    const std::span<kroslot> xs = *elementsOf(xArray), ys = *elementsOf(yArray);
    // 5 nodes with arrays of 3 and 4 fill 3 pairs; further elements stay as they were.
    for (size_t i = 0; i < std::min({mNodes.size(), xs.size(), ys.size()}); ++i) {
        xs[i] = kroslot::foreignFloat(mNodes[i].mX);
        ys[i] = kroslot::foreignFloat(mNodes[i].mY);
    }
    return primOk;
}

// In an envelope, a node's shape bends the line to the next node, as drawLines takes it from the
// earlier end.
int QZEnvelopeView::setCurve(PropertyValue value)
{
    int index = 0, shape = 0;
    float curvature = 0;
    if (int failure = readElements(value, index, shape, curvature))
        return failure;
    for (QZEnvObject& node : nodesAt(index)) {
        // A number that is no known shape is stored too, and addEnvelopeSegment then adds no line.
        node.mShape = EnvelopeCurve(shape);
        node.mCurve = curvature;
    }
    refresh();
    return primOk;
}

int QZEnvelopeView::setCurves(PropertyValue value)
{
    const auto curves = elementsOf(value);
    if (!curves)
        return primWrongType;
    // Asked for ahead of the loop, which may return halfway, after some nodes have changed.
    refresh();
    for (size_t i = 0; i < std::min(curves->size(), mNodes.size()); ++i) {
        const Argument curve = (*curves)[i];
        int shape = 0;
        if (!curve.asArray())
            continue;
        if (int failure = readElements(curve, shape, mNodes[i].mCurve))
            return failure;
        mNodes[i].mShape = EnvelopeCurve(shape);
    }
    return primOk;
}

int QZEnvelopeView::setGrid(PropertyValue value)
{
    // A bare slot takes any element, so only the first has to be a number.
    kroslot second;
    if (int failure = readElements(value, mGridStepX, second))
        return failure;
    Argument(second).read(mGridStepY);
    refreshGrid();
    return primOk;
}

int QZEnvelopeView::setGridColor(PropertyValue value)
{
    readValue(value, mGridColor);
    refreshGrid();
    return primOk;
}

void QZEnvelopeView::refreshGrid()
{
    // A hidden grid leaves nothing to repaint.
    if (mShowGrid)
        refresh();
}

int QZEnvelopeView::setProperty(std::string_view name, PropertyValue value)
{
    using View = QZEnvelopeView;
    static constexpr Property<View> setters[] = {
        {"value", callMember<&View::setValues>},
        {"x", callMember<&View::setCoordinate<&View::mCurrentX, &QZEnvObject::mX>>},
        {"y", callMember<&View::setCoordinate<&View::mCurrentY, &QZEnvObject::mY>>},
        {"step", callMember<&View::setStep>},
        {"editable", callMember<&View::setEditable>},
        {"string", callMember<&View::setString>},
        {"thumbSize", callMember<&View::setThumbSides<&QZSize::width, &QZSize::height>>},
        {"thumbWidth", callMember<&View::setThumbSides<&QZSize::width>>},
        {"thumbHeight", callMember<&View::setThumbSides<&QZSize::height>>},
        {"selectedIndex", callMember<&View::setSelectedIndex>},
        {"setIndex", callMember<&View::setIndex>},
        {"setFixedSelection", storeField<&View::mFixedSelection>},
        {"startIndex", offerAndRefresh<&View::mStartIndex>},
        {"connect", callMember<&View::connect>},
        {"setGraphView", callMember<&View::setGraphView>},
        {"setCurve", callMember<&View::setCurve>},
        {"setCurves", callMember<&View::setCurves>},
        {"fillColor", callMember<&View::setFillColor>},
        {"strokeColor", offerAndRefresh<&View::mStrokeColor>},
        {"selectionColor", offerAndRefresh<&View::mSelectionColor>},
        {"drawLines", readAndRefresh<&View::mDrawLines>},
        {"drawRects", readAndRefresh<&View::mDrawRects>},
        {"showGrid", readAndRefresh<&View::mShowGrid>},
        {"setGrid", callMember<&View::setGrid>},
        {"setGridColor", callMember<&View::setGridColor>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZView::setProperty(name, value);
}

int QZEnvelopeView::getProperty(std::string_view name, PropertyValue target)
{
    using View = QZEnvelopeView;
    static constexpr Property<View> getters[] = {
        {"value", callMember<&View::getValues>},
        {"x", callMember<&View::getCoordinate<&View::mCurrentX>>},
        {"y", callMember<&View::getCoordinate<&View::mCurrentY>>},
        {"step", [](View& view, PropertyValue step) { return step.answer(view.mStep.size()); }},
        {"selectedIndex", answerField<&View::mSelectedIndex>},
        {"lastIndex", answerField<&View::mLastIndex>},
        {"absoluteX", answerField<&View::mAbsoluteX>},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : QZView::getProperty(name, target);
}
