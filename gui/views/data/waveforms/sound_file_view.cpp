// The sound-file view's geometry, drawing and mouse.
#include "gui/views/data/waveforms/sound_file_view.h"

#include "foundation/numbers/numeric.h"
#include "gui/views/controls/control.h"
#include "gui/views/data/grid_lines.h"
#include "gui/views/host/graph_view.h"
#include "gui/views/tree/top_view.h"

// The inverse of frameAt, up to whole frames. With blocks of 64 frames and a zoom of 2, a pixel
// stands for 128 frames, so at scroll 0 frame 1280 lies 10 pixels inside the bevel.
double QZSoundFileView::placeOfFrame(double frame) const
{
    return getDrawBounds().x + frameBevel + (frame - mScroll) / framesPerPixel();
}

int QZSoundFileView::frameAt(QZPoint where) const
{
    return toInt32((toLocal(where).x - frameBevel) * framesPerPixel() + mScroll);
}

void QZSoundFileView::zoomToFit(double storedFrames)
{
    mXZoom = float(storedFrames / (mBounds.width - 2 * frameBevel));
}

void QZSoundFileView::setBounds(QZRect bounds)
{
    // The widths are compared before QZView::setBounds takes the new bounds, while zoomToFit reads
    // mBounds and so has to come after it.
    const bool isNewWidth = bounds.width != mBounds.width;
    QZView::setBounds(bounds);
    if (isNewWidth && mElasticResizeMode)
        zoomToFit(mBuf.frames());
    // The cached columns depend on the width but not on the position or height, so a mere move
    // keeps them.
    mMinMax.valid &= !isNewWidth;
}

void QZSoundFileView::draw(GraphicsContext& context, QZRect damage)
{
    if (mBackground)
        mBackground->draw(context, getDrawBounds());
    drawSunkenFrame(context, getDrawBounds());
    drawSelections(context);
    if (!mDrawsWaveForm)
        return;
    if (mGridOn && mGridResolution > 0) {
        // The spacing goes from seconds to frames to pixels: 1 second at 44100 frames a second,
        // with 128 frames for each pixel, gives about 344.5 pixels.
        drawGridLines(context, getDrawBounds(), damage, horizontalAxis, placeOfFrame(mGridOffset),
                      mGridResolution * mBuf.sampleRate / framesPerPixel(), mGridColor);
    }
    drawSamples(context, damage);
    if (mShowTimeCursor)
        drawTimeCursor(context);
}

void QZSoundFileView::drawSelections(GraphicsContext& context)
{
    const QZRect field = insetRect(getDrawBounds(), frameBevel);
    for (const SndSelection& selection : mSelections) {
        const double left = std::max<double>(placeOfFrame(selection.start), field.x);
        const double right = std::min<double>(placeOfFrame(double(selection.end())), field.right());
        if (selection.size > 0 && left < right)
            context.fillRect({float(left), field.y, float(right - left), field.height}, selection.color);
    }
}

// In a scroll view it may be far wider than what shows, so there only the damaged columns are worked out.
void QZSoundFileView::drawSamples(GraphicsContext& context, QZRect damage)
{
    // mScroll counts frames of the file, but the waveform is indexed by stored frames: a scroll of
    // 6400 with blocks of 64 begins at stored frame 100.
    const double firstFrame = double(mScroll) / mBuf.blockSize;
    const bool usesCache = mStyle == separateStyle && !top()->isScroller();
    if (usesCache && !mMinMax.valid)
        mMinMax.fill(mBuf.waveform(), {firstFrame, mXZoom}, getDrawBounds().width);
    drawWaveform(context, damage, mBuf.waveform(), firstFrame, usesCache ? &mMinMax : nullptr);
}

void QZSoundFileView::drawTimeCursor(GraphicsContext& context)
{
    constexpr float width = 1.5f, lead = 2; // it lies just before its frame
    const QZRect bounds = getDrawBounds(), field = insetRect(bounds, frameBevel);
    const double x = placeOfFrame(mTimeCursorPosition) - lead;
    if (x > bounds.x && x < bounds.right())
        context.fillRect({float(x), field.y, width, field.height}, mTimeCursorColor);
}

// The end is exclusive: start 10 and size 5 cover frames 10 to 14. An empty selection is not
// found, and where several overlap the lowest index wins.
std::optional<int> QZSoundFileView::findSelection(int frame) const
{
    for (int index = 0; index < numSelections; ++index) {
        if (frame >= mSelections[index].start && frame < mSelections[index].end())
            return index;
    }
    return std::nullopt;
}

void QZSoundFileView::showCursor(Cursor cursor)
{
    if (host())
        host()->showCursor(cursor);
}

void QZSoundFileView::mouseBeginTrack(const MouseEvent& event)
{
    showCursor(Cursor::resizeHorizontally);
    // With the option key the press changes no selection, and mouseTrack extends the one that is
    // already current.
    if (event.modifiers & optionModifier)
        return;
    const int frame = frameAt(event.where);
    const std::optional<int> found = findSelection(frame);
    mMovingSelection = found.has_value();
    if (found) {
        mCurrentSelection = *found;
        showCursor(Cursor::openHand);
    } else if (SndSelection& selection = mSelections[mCurrentSelection]; selection.startIsEditable) {
        // Only the start is placed here. dragSelection sets the size, and mouseEndTrack gets there
        // even if the mouse did not move, so a plain click leaves size 0 when the size is
        // editable.
        selection.start = frame;
    }
    mTimeCursorPosition = mAnchor = frame;
}

// Moves the end out to the frame, or the start to a frame before the end.
void QZSoundFileView::extendSelection(int frame)
{
    SndSelection& selection = mSelections[mCurrentSelection];
    // Taken before the start changes, since end() is computed from it. From start 100 and size 50,
    // frame 200 gives size 100, while frame 120 gives start 120 and size 30, with the end still at
    // 150.
    const int64_t end = selection.end();
    if (selection.sizeIsEditable && end < frame) {
        selection.size = wrapToInt32(int64_t{frame} - selection.start);
    } else if (selection.sizeIsEditable && selection.startIsEditable && frame < end) {
        selection.start = frame;
        selection.size = wrapToInt32(end - frame);
    }
}

void QZSoundFileView::dragSelection(int frame)
{
    SndSelection& selection = mSelections[mCurrentSelection];
    const int64_t oldStart = selection.start;
    if (mMovingSelection) {
        // Moves by the distance since the last event, so the grabbed point stays under the mouse:
        // start 100, anchor 120 and frame 130 give start 110. The anchor follows even when the
        // start is locked.
        if (selection.startIsEditable)
            selection.start = wrapToInt32(oldStart + frame - mAnchor);
        mAnchor = frame;
        return;
    }
    showCursor(Cursor::resizeHorizontally);
    if (frame < oldStart && selection.startIsEditable)
        selection.start = frame;
    if (selection.sizeIsEditable)
        selection.size = wrapToInt32(frame < oldStart ? oldStart - selection.start : frame - oldStart);
}

void QZSoundFileView::mouseTrack(const MouseEvent& event)
{
    mAbsoluteX = toInt32(event.where.x);
    mAbsoluteY = toInt32(event.where.y);
    // The option key is tested first and so wins when several keys are held. Shift and control
    // only send their message and leave the selection as it is.
    if (event.modifiers & optionModifier) {
        extendSelection(frameAt(event.where));
        refresh();
    } else if (event.hasCommand()) {
        showCursor(Cursor::arrow); // the drag ends the tracking, without a release
        beginDrag(event.where);
    } else if (event.modifiers & shiftModifier) {
        sendMessage("doAction");
    } else if (event.modifiers & controlModifier) {
        sendMessage("doMetaAction");
    } else {
        dragSelection(frameAt(event.where));
        refresh();
        sendMessage("doAction");
    }
}

void QZSoundFileView::mouseEndTrack(const MouseEvent& event)
{
    // The release counts as a last step of the drag. The arrow has to come afterwards, because
    // tracking may show another cursor.
    mouseTrack(event);
    showCursor(Cursor::arrow);
    sendMessage("mouseEndTrack");
}
