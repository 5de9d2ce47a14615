// A sound as a waveform, with selections that the mouse places, drags and extends, a grid of seconds and a
// cursor. Positions count the frames of the file, of which the view keeps only an overview.
#pragma once

#include "gui/views/data/waveforms/sound_overview.h"
#include "gui/views/data/waveforms/waveform_view.h"

enum class Cursor;

struct SndSelection {
    int start = 0, size = 0;
    bool startIsEditable = true, sizeIsEditable = true;
    QZColor color{0.2f, 0.2f, 1, 0.4f};

    int64_t end() const { return int64_t{start} + size; }
};

class QZSoundFileView : public QZWaveformView {
public:
    using QZWaveformView::QZWaveformView;

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;
    void setBounds(QZRect bounds) override;

    void mouseBeginTrack(const MouseEvent& event) override;
    void mouseTrack(const MouseEvent& event) override;
    void mouseEndTrack(const MouseEvent& event) override;

private:
    static constexpr int numSelections = 64;

    double framesPerPixel() const { return double(mBuf.blockSize) * mXZoom; }
    // In window coordinates.
    double placeOfFrame(double frame) const;
    int frameAt(QZPoint where) const;
    void zoomToFit(double storedFrames);

    void draw(GraphicsContext& context, QZRect damage) override;
    void drawSelections(GraphicsContext& context);
    void drawSamples(GraphicsContext& context, QZRect damage);
    void drawTimeCursor(GraphicsContext& context);
    bool skipsBarsOutsideBand() const override { return true; }

    std::optional<int> findSelection(int frame) const;
    void extendSelection(int frame);
    void dragSelection(int frame);
    void showCursor(Cursor cursor);

    // Properties (sound_file_properties.cpp)
    int readSndFile(PropertyValue value);
    int setViewData(PropertyValue value);
    int setScroll(PropertyValue value);
    int setXZoom(PropertyValue value);
    int setCurrentSelection(PropertyValue value);
    template <auto field>
    int setOfSelection(PropertyValue value);
    template <int SndSelection::*field, bool inSeconds>
    int getOfSelection(PropertyValue target);
    int getSelections(PropertyValue target);

    SoundOverview mBuf;
    SndMinMaxBuf mMinMax;       // of the separate style
    float mScroll = 0;          // the frame at the left edge
    int mElasticResizeMode = 0; // a change of width keeps the whole sound in view
    bool mDrawsWaveForm = true;

    bool mGridOn = true;
    float mGridResolution = 1; // seconds
    int mGridOffset = 0;

    bool mShowTimeCursor = false;
    int mTimeCursorPosition = 0;
    QZColor mTimeCursorColor{0.1f, 0.2f, 1, 1};

    std::array<SndSelection, numSelections> mSelections;
    int mCurrentSelection = 0;
    bool mMovingSelection = false;
    int mAnchor = 0;                    // the frame under the mouse, while it moves a selection
    int mAbsoluteX = 0, mAbsoluteY = 0; // where the mouse was last tracked
};
