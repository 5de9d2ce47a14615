// The sound-file view's properties, among them the two that bring its samples.
#include "foundation/numbers/numeric.h"
#include "gui/views/controls/property_values.h"
#include "gui/views/data/waveforms/sound_file_view.h"
#include "gui/views/gui_primitive.h"
#include "lang/primitives/system/open_files.h"

// A start past the end is the last frame, a count of 0 all that follow, a block size of 0 the default.
int QZSoundFileView::readSndFile(PropertyValue value)
{
    // The new overview is built apart and moved into mBuf only once it has been filled, so a
    // failure on the way leaves the view with its old samples.
    kroslot soundFile;
    int startFrame = 0, numFrames = 0, blockSize = 0, fileFrames = 0, channels = 0;
    double sampleRate = 0;
    if (readElements(value, soundFile, startFrame, numFrames, blockSize, sampleRate, fileFrames, channels)
        || !Argument(soundFile).asKindOf(getsym("SoundFile")->classobj))
        return primWrongType;
    auto* file = wrappedNative<OpenSoundFile>(soundFile);
    // The channel count from the language sizes the overview that readBlocks fills from the file,
    // so the two must agree.
    if (!file || channels != file->info.channels)
        return primFailed;
    if (startFrame < 0)
        return primIndexOutOfRange;

    // The language and the open file may differ on the length, and the shorter one holds.
    const int64_t end = std::min<int64_t>(fileFrames, file->info.frames);
    // In a file of 1000 frames a start of 5000 becomes 999 with 1 remaining. An empty file gives
    // start -1, which is refused below, and still 1 remaining, so the clip of the block size has a
    // valid range.
    const int64_t start = std::min<int64_t>(startFrame, end - 1), remaining = end - start;
    const int64_t count = numFrames == 0 ? remaining : std::min<int64_t>(numFrames, remaining);
    // The lower limit of 1 keeps the divisions below from dividing by zero.
    blockSize = qz_clip(blockSize == 0 ? SoundOverview::defaultBlockSize : blockSize, 1, remaining);

    // The division drops an incomplete last block: 1000 frames in blocks of 64 give 15 blocks,
    // which cover 960 frames.
    auto overview = SoundOverview::bufAlloc(channels, count / blockSize, sampleRate, float(blockSize));
    // The start is tested before the seek, so the file is not moved for a negative one.
    if (!overview || start < 0 || sf_seek(file->file.get(), start, SEEK_SET) < 0)
        return primFailed;
    overview->readBlocks(*file, blockSize);
    mBuf = std::move(*overview);
    // What mMinMax holds was worked out from the old samples.
    mMinMax.valid = false;
    mScroll = 0;
    // Fits the exact length, fraction included: 1000 frames in blocks of 64 count as 15.625.
    zoomToFit(double(count) / blockSize);
    return primOk;
}

int QZSoundFileView::setViewData(PropertyValue value)
{
    // Takes an Array of numbers that the language has already prepared, in place of a file. As in
    // readSndFile, mBuf is replaced only after everything has succeeded.
    kroslot data;
    float blockSize = 0, start = 0;
    int channels = 0;
    double sampleRate = 0;
    if (readElements(value, data, blockSize, start, channels, sampleRate) || !isArrayOfNumbers(data))
        return primWrongType;
    // Written as a negation so that a block size of NaN is refused too. The channel count must be
    // positive because it divides the number of samples below.
    if (channels <= 0 || !(blockSize > 0))
        return primFailed;

    const std::span<kroslot> samples = *elementsOf(data);
    // Ten numbers in 3 channels make 3 frames, as the division drops the incomplete one.
    auto overview = SoundOverview::bufAlloc(channels, std::ssize(samples) / channels, sampleRate, blockSize);
    if (!overview)
        return primFailed;
    // Runs to the size of the overview and not that of the Array, which may hold a few numbers
    // more.
    for (size_t i = 0; i < overview->samples.size(); ++i)
        Argument(samples[i]).read(overview->samples[i]);
    mBuf = std::move(*overview);
    mMinMax.valid = false;
    // With 0 as the first argument, std::max also turns NaN into 0.
    mScroll = std::max(0.f, start);
    // Otherwise the zoom stays as it was, and only the scroll position follows the new data.
    if (mElasticResizeMode)
        zoomToFit(mBuf.frames());
    refresh();
    return primOk;
}

int QZSoundFileView::setScroll(PropertyValue value)
{
    if (int failure = value.into(mScroll))
        return failure;
    // Keeps the scroll position from 0 to the length of the data in file frames. NaN becomes 0,
    // because std::max returns its first argument when the comparison fails.
    mScroll = std::min(std::max(0.f, mScroll), float(mBuf.fileFrames()));
    mMinMax.valid = false;
    return primOk;
}

int QZSoundFileView::setXZoom(PropertyValue value)
{
    // Marked before the zoom is read, and so even when the value proves unreadable.
    mMinMax.valid = false;
    return value.into(mXZoom);
}

namespace {

int readSelectionIndex(Argument value, int numSelections, int& index)
{
    // The index is written only after both tests, so a refused value leaves the caller's variable
    // as it was. The highest index accepted is numSelections - 1.
    if (!value.asInt())
        return primWrongType;
    if (*value.asInt() < 0 || *value.asInt() >= numSelections)
        return primIndexOutOfRange;
    index = *value.asInt();
    return primOk;
}

} // namespace

int QZSoundFileView::setCurrentSelection(PropertyValue value)
{
    // Passes the member itself as the result, which a wrong kind or an index out of range leaves
    // unchanged.
    return readSelectionIndex(value, numSelections, mCurrentSelection);
}

// From an Array of a selection's index and the value.
template <auto field>
int QZSoundFileView::setOfSelection(PropertyValue value)
{
    // One body serves the positions, the colour and the flags, since the field is a template
    // argument and its type decides how the value is read. The index must be checked before it
    // reaches mSelections.
    kroslot which, wanted;
    int index = 0;
    if (int failure = readElements(value, which, wanted))
        return failure;
    if (int failure = readSelectionIndex(which, numSelections, index))
        return failure;
    // Asked for before the value is read, so a redraw follows even if that fails.
    refresh();
    return readValue(wanted, mSelections[index].*field);
}

// The target carries the selection's index on the way in and receives the answer on the way out.
// The field is counted in frames, and inSeconds selects the conversion by the sample rate.
template <int SndSelection::*field, bool inSeconds>
int QZSoundFileView::getOfSelection(PropertyValue target)
{
    int index = 0;
    if (int failure = readSelectionIndex(target, numSelections, index))
        return failure;
    const int frames = mSelections[index].*field;
    if (!inSeconds)
        return target.answer(frames);
    // At a rate of 44100, 22050 frames answer 0.5. A rate of 0, which setViewData does not refuse,
    // answers 0 instead of dividing by it.
    return target.answer(mBuf.sampleRate == 0 ? 0 : frames / mBuf.sampleRate);
}

int QZSoundFileView::getSelections(PropertyValue target)
{
    const auto all = elementsOf(target);
    if (!all)
        return primWrongType;
    // The shorter side decides, so an Array with fewer pairs than there are selections receives
    // just the first ones.
    const std::span<kroslot> pairs = all->first(std::min(all->size(), mSelections.size()));
    // All pairs are checked before the first is written, so that a bad one leaves the whole Array
    // untouched.
    for (const Argument pair : pairs) {
        if (checkWritable(pair) || pair.asArray()->size < 2)
            return primWrongType;
    }
    // Each pair receives the start and then the size, both in frames.
    for (size_t i = 0; i < pairs.size(); ++i)
        fillNumbers({target.globals(), pairs[i]}, std::array{mSelections[i].start, mSelections[i].size});
    return primOk;
}

// The entries that call a member need more than storing a field: they load samples, limit a
// position or check a selection's index. The five selection entries share one template and take an
// Array of index and value.
int QZSoundFileView::setProperty(std::string_view name, PropertyValue value)
{
    using View = QZSoundFileView;
    static constexpr Property<View> setters[] = {
        {"readSndFile", callMember<&View::readSndFile>},
        {"setViewData", callMember<&View::setViewData>},
        {"x", callMember<&View::setScroll>},
        {"xZoom", callMember<&View::setXZoom>},
        {"elasticResizeMode", offerAndRefresh<&View::mElasticResizeMode>},
        {"drawsWaveForm", readAndRefresh<&View::mDrawsWaveForm>},
        {"gridOn", readAndRefresh<&View::mGridOn>},
        {"gridResolution", readAndRefresh<&View::mGridResolution>},
        {"gridOffset", readAndRefresh<&View::mGridOffset>},
        {"showTimeCursor", readAndRefresh<&View::mShowTimeCursor>},
        {"timeCursorPosition", readAndRefresh<&View::mTimeCursorPosition>},
        {"timeCursorColor", readAndRefresh<&View::mTimeCursorColor>},
        {"currentSelection", callMember<&View::setCurrentSelection>},
        {"selectionStart", callMember<&View::setOfSelection<&SndSelection::start>>},
        {"selectionSize", callMember<&View::setOfSelection<&SndSelection::size>>},
        {"selectionColor", callMember<&View::setOfSelection<&SndSelection::color>>},
        {"selectionStartIsEditable", callMember<&View::setOfSelection<&SndSelection::startIsEditable>>},
        {"selectionSizeIsEditable", callMember<&View::setOfSelection<&SndSelection::sizeIsEditable>>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : QZWaveformView::setProperty(name, value);
}

// The time cursor's switch is set as showTimeCursor but read as timeCursorOn. Start and size
// appear twice, in frames and, as selectionStartTime and selectionDuration, in seconds.
int QZSoundFileView::getProperty(std::string_view name, PropertyValue target)
{
    using View = QZSoundFileView;
    static constexpr Property<View> getters[] = {
        {"getViewData",
         [](View& view, PropertyValue array) { return fillNumbers(array, view.mBuf.samples); }},
        {"getViewNumSamples",
         [](View& view, PropertyValue count) { return count.answer(view.mBuf.samples.size()); }},
        {"x", answerField<&View::mScroll>},
        {"absoluteX", answerField<&View::mAbsoluteX>},
        {"absoluteY", answerField<&View::mAbsoluteY>},
        {"gridOn", answerField<&View::mGridOn>},
        {"gridResolution", answerField<&View::mGridResolution>},
        {"timeCursorOn", answerField<&View::mShowTimeCursor>},
        {"timeCursorPosition", answerField<&View::mTimeCursorPosition>},
        {"timeCursorColor", answerField<&View::mTimeCursorColor>},
        {"currentSelection", answerField<&View::mCurrentSelection>},
        {"selections", callMember<&View::getSelections>},
        {"selectionStart", callMember<&View::getOfSelection<&SndSelection::start, false>>},
        {"selectionSize", callMember<&View::getOfSelection<&SndSelection::size, false>>},
        {"selectionStartTime", callMember<&View::getOfSelection<&SndSelection::start, true>>},
        {"selectionDuration", callMember<&View::getOfSelection<&SndSelection::size, true>>},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : QZWaveformView::getProperty(name, target);
}
