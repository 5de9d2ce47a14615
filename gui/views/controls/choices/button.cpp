/*
 * Draws a button, follows the mouse on it and moves `mValue` through `mStates`. While the mouse is
 * tracked, `mPushed` follows whether the pointer hits the button. A release that hits asks
 * `setValue` for the next index, which is fitted to the states, stored by `choose` and sent on as
 * `doAction`.
 */
#include "gui/views/controls/choices/button.h"

#include "gui/views/controls/property_values.h"
#include "gui/views/drawing/text.h"

#include <utility>

namespace {

constexpr size_t longestLabel = 63;

// From an Array of a label, its colour and the colour of the face. Each may be missing, and a colour that
// is none is passed over.
int QZMakeButtonState(Argument description, QZButtonState& state)
{
    const auto parts = elementsOf(description);
    if (!parts)
        return primWrongType;
    if (parts->size() > 1)
        readValue((*parts)[1], state.mLabelColor);
    if (parts->size() > 2)
        readValue((*parts)[2], state.mButtonColor);
    return parts->empty() ? primOk : readText(parts->front(), longestLabel, state.mName);
}

} // namespace

void QZButton::draw(GraphicsContext& context, QZRect)
{
    if (mStates.empty())
        return;
    // The index stays when other states are set, so it is fitted again here: with `mValue` 4 and
    // two states, state 0 is drawn.
    const QZButtonState& state = mStates[stateIndexFor(mValue)];
    const QZRect bounds = getDrawBounds();
    context.fillRect(bounds, state.mButtonColor);
    QDDrawBevelRect(context, bounds, thumbBevel, mPushed);

    const QZRect face = insetRect(bounds, thumbBevel);
    // The corner moves by 2 and the size shrinks by 2, so the far edges stay and a pushed label
    // shifts by 1.
    const float sink = mPushed ? thumbBevel : 0;
    stringDrawCenteredInRect(context, state.mName,
                             {face.x + sink, face.y + sink, face.width - sink, face.height - sink}, mFont,
                             state.mLabelColor);
}

bool QZButton::setValue(int index, bool send, int modifiers)
{
    const bool differs = index != mValue;
    // With three states, a click at 2 asks for 3, which becomes 0. With one state, 1 becomes 0
    // again, but `choose` still agrees, so a push button sends at every click.
    if (choose(stateIndexFor(index), mStates.size()) && send)
        sendMessage("doAction", modifiers);
    return differs;
}

void QZButton::setPushed(bool pushed)
{
    if (std::exchange(mPushed, pushed) != pushed)
        refresh();
}

void QZButton::mouseTrack(const MouseEvent& event)
{
    if (event.hasCommand())
        beginDrag(event.where);
    else
        setPushed(hit(event.where));
}

void QZButton::mouseEndTrack(const MouseEvent& event)
{
    setPushed(false);
    if (hit(event.where))
        setValue(mValue + 1, true, event.modifiers);
}

int QZButton::setStates(PropertyValue value)
{
    const auto descriptions = elementsOf(value);
    if (!descriptions)
        return primWrongType;
    mStates.clear();
    for (const Argument description : *descriptions) {
        if (int failure = QZMakeButtonState(description, mStates.emplace_back())) {
            // A failure drops the states read so far as well, and the button draws nothing.
            mStates.clear();
            return failure;
        }
    }
    return primOk;
}

int QZButton::setProperty(std::string_view name, PropertyValue value)
{
    return name == "states" ? setStates(value) : QZChoice::setProperty(name, value);
}
