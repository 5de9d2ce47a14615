/*
 * Draws a server buffer from a local copy, which fetchBuffer renews both at each animation tick
 * and at each draw. A change is reported only to the caller that fetches it, so whichever of the
 * two meets it must see that the whole view is redrawn. The tick does so by asking for a refresh,
 * and draw does so when its damage covers only a part.
 */
#include "gui/views/data/waveforms/scope.h"

#include "gui/views/controls/control.h"

QZScope::QZScope(QZContainerView* parent, KroObject* object, QZRect bounds)
    : QZWaveformView(parent, object, bounds)
{
    startAnimation();
}

QZScope::Fetched QZScope::fetchBuffer()
{
    bool changed = false;
    if (getScopeBuf(uint32_t(mBufNum), mBuf, changed))
        return Fetched::noSuchBuffer;
    return changed ? Fetched::change : Fetched::nothingNew;
}

void QZScope::animate()
{
    if (fetchBuffer() == Fetched::change)
        refresh();
}

void QZScope::draw(GraphicsContext& context, QZRect damage)
{
    // Fetched again here, so that a redraw between ticks shows the latest samples. Without a
    // buffer not even the frame is drawn.
    const Fetched fetched = fetchBuffer();
    if (fetched == Fetched::noSuchBuffer)
        return;
    // The next tick will see no change, though the rest of the view is out of date.
    if (fetched == Fetched::change && QZRectUnion(damage, getDrawBounds()) != damage)
        refresh();
    QZView::draw(context, damage);
    drawSunkenFrame(context, getDrawBounds());
    drawWaveform(context, damage, {mBuf.samples(), mBuf.channels()}, mX);
}

int QZScope::setBufNum(PropertyValue value)
{
    if (int failure = value.into(mBufNum))
        return failure;
    // The copy holds samples of the former buffer, which must not appear under the new number.
    mBuf.clear();
    refresh();
    return primOk;
}

int QZScope::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZScope> setters[] = {
        {"x", storeField<&QZScope::mX>},
        {"bufnum", callMember<&QZScope::setBufNum>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZWaveformView::setProperty(name, value);
}

int QZScope::getProperty(std::string_view name, PropertyValue target)
{
    static constexpr Property<QZScope> getters[] = {
        {"x", answerField<&QZScope::mX>},
        {"bufnum", answerField<&QZScope::mBufNum>},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : QZWaveformView::getProperty(name, target);
}
