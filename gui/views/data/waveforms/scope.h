// An oscilloscope. At every tick it copies a buffer of the in-process server, if that has changed.
#pragma once

#include "gui/views/data/waveforms/waveform_view.h"
#include "lang/io/synthesis/internal_server.h"

class QZScope : public QZWaveformView {
public:
    QZScope(QZContainerView* parent, KroObject* object, QZRect bounds);

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;
    void animate() override;

private:
    enum class Fetched { nothingNew, change, noSuchBuffer };

    void draw(GraphicsContext& context, QZRect damage) override;
    Fetched fetchBuffer();
    int setBufNum(PropertyValue value);

    int mBufNum = 0;
    BufferCopy mBuf;
    float mX = 0; // the first frame shown
};
