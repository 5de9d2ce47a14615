/*
 * Holds the look that waveform views share and passes it on to the drawing functions. Properties
 * set the style, zooms and colours; drawWaveform gathers these with the bounds and damage into a
 * WaveformLook and picks the x/y figure or the traces by the style. The caller supplies the
 * samples, the first frame and perhaps a cache, of which the x/y style uses only the samples.
 */
#include "gui/views/data/waveforms/waveform_view.h"

#include "gui/views/controls/property_values.h"

QZWaveformView::QZWaveformView(QZContainerView* parent, KroObject* object, QZRect bounds)
    : QZView(parent, object, bounds)
{
    constexpr QZColor black{0, 0, 0, 1}, yellow{1, 1, 0, 1};
    mBackground = std::make_unique<SolidColorBackground>(black);
    mWaveColors.fill(yellow);
}

void QZWaveformView::drawWaveform(GraphicsContext& context, QZRect damage, const Waveform& wave,
                                  double firstFrame, const SndMinMaxBuf* cache)
{
    const WaveformLook look{getDrawBounds(), damage, mWaveColors, mYZoom, skipsBarsOutsideBand()};
    if (mStyle == xyStyle) {
        drawXYFigures(context, wave, look, mXZoom);
    } else if (mStyle == separateStyle || mStyle == overlaidStyle) {
        drawTraces(context, wave, look, {firstFrame, mXZoom},
                   mStyle == separateStyle ? TraceLayout::separate : TraceLayout::overlaid, cache);
    }
}

int QZWaveformView::setWaveColors(PropertyValue value)
{
    const auto colors = elementsOf(value);
    if (!colors)
        return primWrongType;
    // Asked for before the colours are read, so that those taken before a failing element show as
    // well.
    refresh();
    // A shorter array leaves the remaining colours as they were, and elements beyond the sixteenth
    // are ignored.
    for (size_t i = 0; i < std::min(colors->size(), mWaveColors.size()); ++i) {
        if (int failure = readValue((*colors)[i], mWaveColors[i]))
            return failure;
    }
    return primOk;
}

int QZWaveformView::setProperty(std::string_view name, PropertyValue value)
{
    using View = QZWaveformView;
    static constexpr Property<View> setters[] = {
        {"y", readField<&View::mY>},
        {"xZoom", readField<&View::mXZoom>},
        {"yZoom", readAndRefresh<&View::mYZoom>},
        {"style", readAndRefresh<&View::mStyle>},
        {"gridColor", readAndRefresh<&View::mGridColor>},
        {"waveColors", callMember<&View::setWaveColors>},
    };
    const auto set = findProperty(setters, name);
    // The table is searched first, so a name listed here takes precedence over the same name in
    // QZView.
    return set ? set(*this, value) : QZView::setProperty(name, value);
}

int QZWaveformView::getProperty(std::string_view name, PropertyValue target)
{
    using View = QZWaveformView;
    static constexpr Property<View> getters[] = {
        {"y", answerField<&View::mY>},
        {"xZoom", answerField<&View::mXZoom>},
        {"yZoom", answerField<&View::mYZoom>},
        {"gridColor", answerField<&View::mGridColor>},
        {"waveColors", [](View& view, PropertyValue array) { return fillColors(array, view.mWaveColors); }},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : QZView::getProperty(name, target);
}
