#include "lang/io/speech/speech_player.h"

#include "lang/runtime/post/post.h"

namespace {

std::unique_ptr<AudioDevice> openDefaultOutput()
{
    constexpr int stereo = 2;
    auto device = AudioDevice::open({.output = {.channels = stereo}});
    return device ? std::move(device)
                  : AudioDevice::open({.output = {.device = kNullAudioDevice, .channels = stereo}});
}

bool render(Utterance& utterance, const std::stop_token& stop)
{
    const auto isWanted = [&] {
        return !stop.stop_requested() && utterance.ending == Utterance::Ending::WithText;
    };
    std::optional<RenderedSpeech> speech = renderSpeech(utterance.text, utterance.settings, isWanted);
    if (!speech) {
        error("The speech synthesizer cannot start with this voice.\n");
        return false;
    }
    utterance.speech = std::move(*speech);
    return isWanted();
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

    while (const std::shared_ptr<Utterance> utterance = waitForText(stop)) {
        if (!isPlaying || !render(*utterance, stop) || !startSounding(utterance))
            mListener(utterance, Event::Done);
    }
}

std::shared_ptr<Utterance> SpeechPlayer::waitForText(const std::stop_token& stop)
{
    std::unique_lock lock(mMutex);
    mTextArrived.wait(lock, stop, [this] { return !mWaiting.empty(); });
    if (stop.stop_requested())
        return nullptr;
    std::shared_ptr<Utterance> next = std::move(mWaiting.front());
    mWaiting.pop_front();
    return next;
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
