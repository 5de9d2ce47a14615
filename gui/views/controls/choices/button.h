// A button that goes to its next state at every click. With one state it is a push button, and without any
// it is invisible.
#pragma once

#include "gui/views/controls/choices/choice.h"

struct QZButtonState {
    std::string mName;
    QZColor mLabelColor{0, 0, 0, 1};
    QZColor mButtonColor{0.7f, 0.7f, 0.7f, 1};
};

class QZButton : public QZChoice {
public:
    using QZChoice::QZChoice;

    int setProperty(std::string_view name, PropertyValue value) override;
    void mouseTrack(const MouseEvent& event) override;
    void mouseEndTrack(const MouseEvent& event) override;

private:
    void draw(GraphicsContext& context, QZRect damage) override;

    bool setValue(int index, bool send) override { return setValue(index, send, 0); }
    bool setValue(int index, bool send, int modifiers);
    int stateIndexFor(int index) const { return size_t(index) < mStates.size() ? index : 0; }
    int setStates(PropertyValue value);
    void setPushed(bool pushed);

    std::vector<QZButtonState> mStates;
    bool mPushed = false;
};
