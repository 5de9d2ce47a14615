// Containers that place their children in a row or a column, the oldest first. A child whose resize
// mode stretches in that direction gets a share of the length, within its limits; any other keeps its
// length. They are placed when the layout's bounds are set and when a child is added.
#pragma once

#include "gui/views/tree/container_view.h"

class QZLayoutView : public QZContainerView {
public:
    void add(QZView* child) override;
    void setBounds(QZRect bounds) override;
    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

protected:
    struct Direction {
        Axis axis;
        ResizeMode Layout::*mode;
        float Layout::*minimum;
        float Layout::*maximum;
    };

    QZLayoutView(QZContainerView* parent, KroObject* object, QZRect bounds, Direction direction)
        : QZContainerView(parent, object, bounds), mDirection(direction)
    {
    }

private:
    bool isSizedByWeight(const QZView& child) const;
    std::optional<float> limitReached(const QZView& child, float lengthPerWeight) const;

    const Direction mDirection;
    float mSpacing = 4;
};

class QZHLayoutView : public QZLayoutView {
public:
    QZHLayoutView(QZContainerView* parent, KroObject* object, QZRect bounds)
        : QZLayoutView(parent, object, bounds,
                       {horizontalAxis, &Layout::mHResize, &Layout::mMinWidth, &Layout::mMaxWidth})
    {
    }
};

class QZVLayoutView : public QZLayoutView {
public:
    QZVLayoutView(QZContainerView* parent, KroObject* object, QZRect bounds)
        : QZLayoutView(parent, object, bounds,
                       {verticalAxis, &Layout::mVResize, &Layout::mMinHeight, &Layout::mMaxHeight})
    {
    }
};
