// The primitives of Speech. The channels are touched only under the language lock. A setting holds from
// the channel's next text on.
#include "foundation/memory/lasting.h"
#include "lang/io/devices/class_message.h"
#include "lang/io/devices/devices.h"
#include "lang/io/devices/disposal.h"
#include "lang/io/speech/speech_player.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using Ending = Utterance::Ending;

constexpr int numChannels = 32;

// The settings are copied into each text as it is spoken, so a change here leaves a text under way
// as it is.
struct Channel {
    VoiceSettings settings;
    std::shared_ptr<Utterance> utterance; // null while it is idle

    // The player holds its own pointer, so letting go here does not end the sound; the ending, set
    // first, does. The channel is idle at once, even while a last word is still heard, and
    // `deliver` drops the text's later events, so a stopped text sends no doSpeechDoneAction.
    void stop(Ending ending)
    {
        if (utterance)
            utterance->ending = ending;
        utterance.reset();
    }
};

struct Speech {
    Channel channels[numChannels];
    std::unique_ptr<SpeechPlayer> player; // from the first text on
};

Speech& speech()
{
    return lasting<Speech>();
}

void remakeChannels(int count)
{
    for (Channel& channel : std::span(speech().channels, count)) {
        channel.stop(Ending::Now);
        channel.settings = {};
    }
}

// An utterance that is no longer its channel's is not heard of again.
void deliver(LanguageEntry& entry, const std::shared_ptr<Utterance>& utterance, SpeechPlayer::Event event)
{
    // A reference, so that the test after the message sees the channel as it is then: if this text
    // has been stopped and another begun meanwhile, the new one must not be cleared.
    std::shared_ptr<Utterance>& current = speech().channels[utterance->channel].utterance;
    if (current != utterance)
        return;
    const bool isDone = event == SpeechPlayer::Event::Done;
    sendToClass(entry, "Speech", isDone ? "doSpeechDoneAction" : "doWordAction", utterance->channel);
    if (isDone && current == utterance)
        current.reset();
}

// `report` calls this while holding the player's mutex, which `speak` takes under the language
// lock. Waiting for that lock here could deadlock, so the work is deferred; the copied pointer
// keeps the utterance alive until then.
void deliverOnMainThread(const std::shared_ptr<Utterance>& utterance, SpeechPlayer::Event event)
{
    deferToMainThread([=] {
        enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry& entry) { deliver(entry, utterance, event); });
    });
}

int prSpeakText(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const std::optional<int32_t> wanted = call.arg(1).asInt();
    const std::optional<std::string_view> text = call.arg(2).asString();
    if (!wanted || !text)
        return primWrongType;
    // Clamped, not refused as in `withChannel`: 40 speaks on channel 31, and -3 on channel 0.
    const int number = std::clamp(*wanted, 0, numChannels - 1);
    Channel& channel = speech().channels[number];
    // A busy channel keeps its text. The new one is dropped, not queued, and the call still
    // succeeds.
    if (channel.utterance) {
        post("voice %i already speaking\n", number);
        return primOk;
    }
    if (!speech().player)
        speech().player = std::make_unique<SpeechPlayer>(deliverOnMainThread);
    channel.utterance = std::make_shared<Utterance>(number, std::string(*text), channel.settings);
    speech().player->speak(channel.utterance);
    return primOk;
}

int prInitSpeech(VMGlobals* g, int numArgsPushed)
{
    int count;
    if (int failure = PrimitiveCall(g, numArgsPushed).read(count))
        return failure;
    if (count < 0 || count >= numChannels)
        return primIndexOutOfRange;
    // Resets channels 0 to count - 1 and leaves the others alone: 3 resets 0, 1 and 2, and 0
    // resets none.
    remakeChannels(count);
    return primOk;
}

// Makes a primitive of an operation on the channel that its first argument names.
template <int (*operation)(const PrimitiveCall&, Channel&)>
int withChannel(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    int number;
    if (int failure = call.read(number))
        return failure;
    return number >= 0 && number < numChannels ? operation(call, speech().channels[number])
                                               : primIndexOutOfRange;
}

std::string numberText(double number)
{
    if (std::isnan(number))
        return "nan";
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

// A setting, and the values that it takes.
struct SettingRange {
    double VoiceSettings::*setting;
    const char* name;
    double lowest, highest;
};

constexpr SettingRange rates{&VoiceSettings::rate, "A rate", 80, 450};
constexpr SettingRange pitches{&VoiceSettings::pitch, "A pitch", 0, 100};
constexpr SettingRange modulations{&VoiceSettings::modulation, "A modulation", 0, 100};
constexpr SettingRange volumes{&VoiceSettings::volume, "A volume", 0, 1};

template <const SettingRange& range>
int set(const PrimitiveCall& call, Channel& channel)
{
    double value;
    if (int failure = call.readFrom(2, value))
        return failure;
    // Negated so that NaN, which fails both comparisons, is refused too. A rate of 500 gives "A
    // rate is from 80 to 450, not 500."
    if (!(value >= range.lowest && value <= range.highest)) {
        return call.fail(std::string(range.name) + " is from " + numberText(range.lowest) + " to "
                         + numberText(range.highest) + ", not " + numberText(value) + ".");
    }
    channel.settings.*range.setting = value;
    return primOk;
}

constexpr PrimitiveHandler prSetSpeechRate = withChannel<set<rates>>;
constexpr PrimitiveHandler prSetSpeechPitch = withChannel<set<pitches>>;
constexpr PrimitiveHandler prSetSpeechPitchMod = withChannel<set<modulations>>;
constexpr PrimitiveHandler prSetSpeechVolume = withChannel<set<volumes>>;

int prSetSpeechVoice(const PrimitiveCall& call, Channel& channel)
{
    int index;
    if (int failure = call.readFrom(2, index))
        return failure;
    const int count = numSpeechVoices();
    if (index < 1 || index > count) {
        return call.fail("There are " + std::to_string(count) + " voices, counted from 1: there is no voice "
                         + std::to_string(index) + ".");
    }
    channel.settings.voice = index;
    return primOk;
}

int prSetSpeechPause(const PrimitiveCall& call, Channel& channel)
{
    int continues;
    if (int failure = call.readFrom(2, continues))
        return failure;
    // Zero pauses and any other number continues. This acts on the current text alone: an idle
    // channel ignores it, and the next text starts unpaused.
    if (channel.utterance)
        channel.utterance->isPaused = continues == 0;
    return primOk;
}

int prSetSpeechStop(const PrimitiveCall& call, Channel& channel)
{
    // Indexed by the mode: 0 cuts the sound off, while 1 and 2 both let the current word finish.
    constexpr Ending endings[] = {Ending::Now, Ending::AfterWord, Ending::AfterWord};
    int mode;
    if (int failure = call.readFrom(2, mode))
        return failure;
    if (mode < 0 || mode >= std::ssize(endings))
        return primIndexOutOfRange;
    channel.stop(endings[mode]);
    return primOk;
}

int prSpeechVoiceIsSpeaking(const PrimitiveCall& call, Channel& channel)
{
    // Still true while the text is paused, and until its Done event has been delivered on the main
    // thread; false as soon as it is stopped.
    return call.answer(channel.utterance != nullptr);
}

} // namespace

void disposeSpeechChannels()
{
    // The texts are ended first, so that the renderer stops wanting them; destroying the player
    // joins its threads. Moving the player out leaves null, and the next text makes a new one.
    remakeChannels(numChannels);
    disposeLater(std::move(speech().player));
}

void initSpeechPrimitives()
{
    // The counts include the receiver: 3 stands for receiver, channel and value, which is why the
    // setters read their value from argument 2.
    definePrimitives({
        {"_SpeakText", prSpeakText, 3},
        {"_InitSpeech", prInitSpeech, 2},
        {"_SetSpeechRate", prSetSpeechRate, 3},
        {"_SetSpeechPitch", prSetSpeechPitch, 3},
        {"_SetSpeechPitchMod", prSetSpeechPitchMod, 3},
        {"_SetSpeechVoice", withChannel<prSetSpeechVoice>, 3},
        {"_SetSpeechVolume", prSetSpeechVolume, 3},
        {"_SetSpeechPause", withChannel<prSetSpeechPause>, 3},
        {"_SetSpeechStopAt", withChannel<prSetSpeechStop>, 3},
        {"_SpeechVoiceIsSpeaking", withChannel<prSpeechVoiceIsSpeaking>, 2},
    });
    disposeSpeechChannels();
}
