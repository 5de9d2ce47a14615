// Views that hold other views. A newer child lies over the older ones.
#pragma once

#include "gui/views/tree/view.h"

class QZContainerView : public QZView {
public:
    using QZView::QZView;

    // The child was constructed with this container as its parent.
    virtual void add(QZView* child);
    // Redraws nothing.
    virtual void remove(QZView* child);

    // Whether the children's bounds count from this view's corner rather than from the window's.
    virtual bool relativeOrigin() const { return mRelativeOrigin; }
    virtual QZTopView* topOfChildren() { return mTop; }

    int setProperty(std::string_view name, PropertyValue value) override;
    QZRect checkMinimumSize() const override { return unionWithChildren(mBounds); }
    void setVisibleFromParent() override;
    QZView* findView(QZPoint where) override;
    QZView* findViewByID(int32_t id) override;
    void drawIfNecessary(GraphicsContext& context, QZRect damage) override;
    void resumeHalted(std::string_view selector = {}) override;

    // A container never has the focus, but must allow it to its children.
    bool canFocus() const override;
    void makeFocus(bool) override {}
    QZView* nextFocus(bool* passedFocus, bool allowed) override;
    QZView* prevFocus(QZView** previous, bool allowed) override;

protected:
    void willBeDestroyed() override;
    void drawWithChildren(GraphicsContext& context, QZRect damage);
    QZRect unionWithChildren(QZRect rect) const;

    std::vector<QZView*> mChildren; // the oldest first

private:
    // The first answer that is not null, asking the newest child first.
    template <class Question>
    QZView* askChildren(Question question) const;
    int setVisible(PropertyValue value);

    bool mRelativeOrigin = false;
};

// A container whose children follow its size by their resize modes.
class QZCompositeView : public QZContainerView {
public:
    using QZContainerView::QZContainerView;

    void setBounds(QZRect bounds) override;

private:
    void followResize(QZRect& child, ResizeMode mode, Axis axis, QZRect newBounds) const;
};
