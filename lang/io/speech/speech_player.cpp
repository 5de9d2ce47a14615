#include "lang/io/speech/speech_player.h"

#include "lang/runtime/post/post.h"

#include <algorithm>
#include <iterator>

namespace {

std::unique_ptr<AudioDevice> openDefaultOutput()
{
    constexpr int stereo = 2;
    auto device = AudioDevice::open({.output = {.channels = stereo}});
    return device ? std::move(device)
                  : AudioDevice::open({.output = {.device = kNullAudioDevice, .channels = stereo}});
}

// The renderer keeps each text this far ahead of what is heard, and no further.
constexpr double secondsKeptAhead = 4;
constexpr auto restWhileAhead = std::chrono::milliseconds(50);

// Renders the next piece. False if the text is not wanted any more, or cannot be rendered.
bool renderPiece(Utterance& utterance, const std::stop_token& stop)
{
    const auto isWanted = [&] {
        return !stop.stop_requested() && utterance.ending == Utterance::Ending::WithText;
    };
    std::optional<RenderedSpeech> speech = renderSpeech(utterance.nextPiece(), utterance.settings, isWanted);
    if (!speech) {
        error("The speech synthesizer cannot start with this voice.\n");
        return false;
    }
    if (!isWanted())
        return false;
    utterance.addRendered(std::move(*speech));
    return true;
}

} // namespace

std::unique_ptr<AudioDevice> (*gOpenSpeechOutput)() = openDefaultOutput;

SpeechPlayer::SpeechPlayer(Listener listener)
    : mListener(listener),
      mReporter([this](std::stop_token stop) { reportAll(stop); }),
      mRenderer([this](std::stop_token stop) { renderAll(stop); })
{
}

SpeechPlayer::~SpeechPlayer()
{
    mReporter.request_stop();
    mProgressed.Signal();
}

void SpeechPlayer::speak(std::shared_ptr<Utterance> utterance)
{
    const std::lock_guard lock(mMutex);
    mWaiting.push_back(std::move(utterance));
    mTextArrived.notify_one();
}

// The device is opened here, because that may take long.
void SpeechPlayer::renderAll(const std::stop_token& stop)
{
    const std::unique_ptr<AudioDevice> device = gOpenSpeechOutput();
    mSampleRate = device->format().sampleRate;
    const bool isPlaying = device->start(*this);
    if (!isPlaying)
        error("The audio device for speech cannot start.\n");

    std::vector<std::shared_ptr<Utterance>> rendering;
    while (takeTexts(rendering, stop)) {
        // The text that has least to play is served first, so that all of them speak at once.
        const auto next =
            std::ranges::min_element(rendering, {}, [](const std::shared_ptr<Utterance>& utterance) {
                return utterance->secondsAhead();
            });
        const std::shared_ptr<Utterance> utterance = *next;
        if (utterance->isOver() || !renderOne(utterance, isPlaying, stop))
            utterance->finishRendering();
        if (utterance->isRendered())
            rendering.erase(next);
        for (const std::shared_ptr<Utterance>& other : rendering)
            other->releasePlayed();
    }
}

// False when the text is to end here.
bool SpeechPlayer::renderOne(const std::shared_ptr<Utterance>& utterance, bool isPlaying,
                             const std::stop_token& stop)
{
    const bool isFirst = !utterance->hasRendered();
    if (isPlaying && renderPiece(*utterance, stop) && (!isFirst || startSounding(utterance)))
        return true;
    if (isFirst)
        mListener(utterance, Event::Done);
    return false;
}

// Waits while there is nothing to render, or all is far enough ahead. False when the renderer is to end.
bool SpeechPlayer::takeTexts(std::vector<std::shared_ptr<Utterance>>& rendering, const std::stop_token& stop)
{
    std::unique_lock lock(mMutex);
    const auto hasNews = [this] { return !mWaiting.empty(); };
    const auto isAllAhead = [&] {
        return std::ranges::all_of(rendering, [](const std::shared_ptr<Utterance>& utterance) {
            return utterance->secondsAhead() >= secondsKeptAhead && !utterance->isOver();
        });
    };
    if (rendering.empty())
        mTextArrived.wait(lock, stop, hasNews);
    while (!stop.stop_requested() && !hasNews() && isAllAhead()) {
        mTextArrived.wait_for(lock, stop, restWhileAhead, hasNews);
        for (const std::shared_ptr<Utterance>& utterance : rendering)
            utterance->releasePlayed();
    }
    if (stop.stop_requested())
        return false;
    std::ranges::move(mWaiting, std::back_inserter(rendering));
    mWaiting.clear();
    return true;
}

bool SpeechPlayer::startSounding(const std::shared_ptr<Utterance>& utterance)
{
    const std::lock_guard lock(mMutex);
    if (mSounding.size() == maxVoices)
        return false;
    mSounding.push_back({utterance});
    return mStarting.Put(utterance.get());
}

void SpeechPlayer::process(const AudioCycle& cycle)
{
    bool anySounded = false;
    for (Utterance*& voice : mVoices) {
        if (!voice && mStarting.HasData())
            voice = mStarting.Get();
        anySounded |= voice != nullptr;
        if (voice && !voice->mixInto(cycle.outputs, cycle.frames, mSampleRate))
            voice = nullptr;
    }
    if (anySounded)
        mProgressed.Signal();
}

void SpeechPlayer::reportAll(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        mProgressed.WaitOnce();
        const std::lock_guard lock(mMutex);
        for (auto sounding = mSounding.begin(); sounding != mSounding.end();)
            sounding = report(*sounding) ? mSounding.erase(sounding) : sounding + 1;
    }
}

// True when the utterance is over.
bool SpeechPlayer::report(Sounding& sounding)
{
    // Asked first, so that no word can begin between the last report and the end.
    const bool isOver = sounding.utterance->isOver();
    for (; sounding.numWordsReported < sounding.utterance->numWordsBegun(); ++sounding.numWordsReported)
        mListener(sounding.utterance, Event::Word);
    if (isOver)
        mListener(sounding.utterance, Event::Done);
    return isOver;
}
