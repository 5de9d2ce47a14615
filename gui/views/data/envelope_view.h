// Nodes that the user selects and drags, each with two values from 0 to 1. As an envelope they are joined
// in their order; as a graph each is joined to the nodes that it names.
#pragma once

#include "gui/views/controls/control.h"
#include "gui/views/data/envelope_segment.h"

struct QZEnvObject {
    double mX = 0, mY = 0;
    QZSize mSize;
    QZColor mFillColor;
    QZColor mColor; // the fill colour, or that of the selection
    bool mSelected = false;
    bool mEditable = true;
    std::string mString;
    std::vector<double> mConnections;

    // Of the segment that leaves the node.
    EnvelopeCurve mShape = EnvelopeCurve::linear;
    float mCurve = 1;
};

class QZEnvelopeView : public QZControl {
public:
    using QZControl::QZControl;

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

    // The node is selected before the language hears of the press.
    void mouseDownAction(const MouseEvent& event) override;
    void mouseBeginTrack(const MouseEvent&) override {}
    void mouseTrack(const MouseEvent& event) override;
    void mouseEndTrack(const MouseEvent& event) override;

private:
    void draw(GraphicsContext& context, QZRect damage) override;
    void drawGrid(GraphicsContext& context, QZRect damage);
    void drawLines(GraphicsContext& context);
    void drawNode(GraphicsContext& context, const QZEnvObject& node);

    QZRect rectOf(const QZEnvObject& node) const;
    QZPoint centerOf(const QZEnvObject& node) const;

    // Null when the index names no node.
    QZEnvObject* nodeAt(int index) { return size_t(index) < mNodes.size() ? &mNodes[index] : nullptr; }
    QZEnvObject* selectedNode() { return nodeAt(mSelectedIndex); }
    // All of them for a negative index, and none for one that is too large.
    std::span<QZEnvObject> nodesAt(int index);
    void resizeNodes(size_t count);

    // False when the node is not editable.
    bool setNodeValues(QZEnvObject& node, double x, double y);
    void moveSelectedNodeTo(QZPoint where);
    void dragNode(QZPoint where);

    void select(int index);
    void deselect(QZEnvObject& node);
    void selectAt(QZPoint where, bool fix);

    // Properties (envelope_properties.cpp)
    int setStep(PropertyValue value);
    template <float QZSize::*... sides>
    int setThumbSides(PropertyValue value);
    int setSelectedIndex(PropertyValue value);
    int setIndex(PropertyValue value);
    int connect(PropertyValue value);
    int setGraphView(PropertyValue);
    int setFillColor(PropertyValue value);
    int setEditable(PropertyValue value);
    int setString(PropertyValue value);
    template <double QZEnvelopeView::*current, double QZEnvObject::*coordinate>
    int setCoordinate(PropertyValue value);
    template <double QZEnvelopeView::*current>
    int getCoordinate(PropertyValue target);
    int setValues(PropertyValue value);
    int getValues(PropertyValue target);
    int setCurve(PropertyValue value);
    int setCurves(PropertyValue value);
    int setGrid(PropertyValue value);
    int setGridColor(PropertyValue value);
    // Only a grid that shows needs a redraw.
    void refreshGrid();

    std::vector<QZEnvObject> mNodes;
    std::vector<int> mDrawOrder; // the last lies on top
    bool mIsEnvelope = true;
    ValueStep mStep;
    double mCurrentX = 0, mCurrentY = 0; // the values that were last placed
    int mStartIndex = 0;                 // only kept

    // For new nodes.
    QZSize mThumbSize{5, 5};
    QZColor mFillColor;

    QZColor mStrokeColor, mSelectionColor{1, 0, 0, 1}, mGridColor{0, 0, 0.8f, 0.3f};
    float mGridStepX = 0.1f, mGridStepY = 0.1f; // shares of the view's size
    bool mShowGrid = false, mDrawLines = true, mDrawRects = true;

    int mSelectedIndex = -1;
    int mLastIndex = 0;                 // that a click selected
    bool mFixedSelection = false;       // it outlasts the release
    std::optional<QZPoint> mGrabOffset; // from the mouse to the centre of the node that it drags
    int mAbsoluteX = 0;                 // of the last Control-click
};
