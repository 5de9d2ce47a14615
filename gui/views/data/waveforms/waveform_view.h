// What the scope and the sound-file view have in common: samples on black, in one of three styles.
#pragma once

#include "gui/views/data/waveforms/waveform.h"
#include "gui/views/tree/view.h"

class QZWaveformView : public QZView {
public:
    QZWaveformView(QZContainerView* parent, KroObject* object, QZRect bounds);

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

protected:
    // Any other style shows no samples.
    enum Style { separateStyle, overlaidStyle, xyStyle };

    void drawWaveform(GraphicsContext& context, QZRect damage, const Waveform& wave, double firstFrame,
                      const SndMinMaxBuf* cache = nullptr);

    int mStyle = separateStyle;
    float mXZoom = 1; // frames for each column; in the x/y style, a scale as the other is
    float mYZoom = 1;
    QZColor mGridColor{0.2f, 0.2f, 1, 1};

private:
    virtual bool skipsBarsOutsideBand() const { return false; }
    int setWaveColors(PropertyValue value);

    WaveColors mWaveColors;
    float mY = 0; // only kept
};
