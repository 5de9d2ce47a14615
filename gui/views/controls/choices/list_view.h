// Rows of text, of which one is selected, with a scroll bar of its own when they do not all fit.
#pragma once

#include "gui/views/controls/choices/choice.h"

class QZListView : public QZChoice {
public:
    using QZChoice::QZChoice;

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;
    void mouseBeginTrack(const MouseEvent& event) override;
    void mouseTrack(const MouseEvent& event) override;

private:
    // It follows from the font, the rows and the bounds.
    struct Metrics {
        float rowHeight;
        float maxScroll;
        float thumbLength, thumbTravel;

        bool hasScrollBar() const { return maxScroll > 0; }
        float clipScroll(float scroll) const { return scroll > 0 ? std::min(scroll, maxScroll) : 0; }
    };
    Metrics measure() const;

    void draw(GraphicsContext& context, QZRect damage) override;
    void drawScrollBar(GraphicsContext& context, const Metrics& metrics);
    void drawRows(GraphicsContext& context, const Metrics& metrics);

    // Below the range is the last row, and above it the first.
    bool setValue(int index, bool send) override;
    void scrollToValue();
    int setItems(PropertyValue value);
    int setItemColors(PropertyValue value);

    std::vector<std::string> mItems;
    std::vector<QZColor> mItemColors; // of as many rows as have one
    QZColor mStringColor, mSelectedStringColor{1, 1, 1, 1}, mHiliteColor;
    int mAlignment = -1;
    float mScroll = 0; // pixels

    // Of the last press.
    bool mScrolling = false;
    float mAnchorScroll = 0;
    QZPoint mAnchor;
};
