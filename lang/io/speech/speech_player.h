// Speaks any number of utterances at once. A worker renders them piece by piece, a little of each in turn,
// and hands each to the audio thread when its first piece is there; the audio thread mixes them, and a third
// thread tells the listener how far they have come.
#pragma once

#include "foundation/sync/fifo.h"
#include "foundation/sync/sync_condition.h"
#include "lang/io/speech/utterance.h"
#include "platform/audio/audio_device.h"

#include <condition_variable>
#include <deque>
#include <thread>

// Opens the device that speech is played on. By default that is the machine's, else the null device.
extern std::unique_ptr<AudioDevice> (*gOpenSpeechOutput)();

class SpeechPlayer final : AudioClient {
public:
    enum class Event { Word, Done };
    // Called on the player's threads. It must not block.
    using Listener = void (*)(const std::shared_ptr<Utterance>&, Event);

    explicit SpeechPlayer(Listener listener);
    ~SpeechPlayer();

    // Returns at once.
    void speak(std::shared_ptr<Utterance> utterance);

private:
    static constexpr int maxVoices = 128;

    struct Sounding {
        std::shared_ptr<Utterance> utterance;
        size_t numWordsReported = 0;
    };

    void renderAll(const std::stop_token& stop);
    bool takeTexts(std::vector<std::shared_ptr<Utterance>>& rendering, const std::stop_token& stop);
    bool renderOne(const std::shared_ptr<Utterance>& utterance, bool isPlaying, const std::stop_token& stop);
    bool startSounding(const std::shared_ptr<Utterance>& utterance);
    void reportAll(const std::stop_token& stop);
    bool report(Sounding& sounding);

    void process(const AudioCycle& cycle) override;
    void deviceLost() override {}

    const Listener mListener;

    std::mutex mMutex;
    std::condition_variable_any mTextArrived;
    std::deque<std::shared_ptr<Utterance>> mWaiting;
    std::vector<Sounding> mSounding; // keeps alive what the audio thread points to

    QZ_FIFO<Utterance*, 2 * maxVoices> mStarting;
    QZ_SyncCondition mProgressed;
    Utterance* mVoices[maxVoices] = {}; // the audio thread's
    double mSampleRate = 0;

    std::jthread mReporter;
    std::jthread mRenderer;
};
